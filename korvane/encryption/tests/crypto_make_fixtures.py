"""Makes the encrypted-workbook fixtures and writes them, zlib-compressed, as
C++ byte arrays to the file named on the command line.

Encryption follows the published ECMA-376 document encryption (agile and
standard forms) with python3-cryptography for AES and SHA; the container is
written by compound_file_writer.
"""
import base64
import io
import os
import random
import struct
import sys
import zipfile
import zlib

from cryptography.hazmat.primitives import hashes, hmac
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compound_file_writer as cfb  # noqa: E402

rng = random.Random(20261231)

BLOCK_VERIFIER_INPUT = bytes.fromhex("fea7d2763b4b9e79")
BLOCK_VERIFIER_VALUE = bytes.fromhex("d7aa0f6d3061344e")
BLOCK_KEY_VALUE = bytes.fromhex("146e0be7abacd0d6")
BLOCK_INTEGRITY_KEY = bytes.fromhex("5fb2ad010cb9e1f6")
BLOCK_INTEGRITY_VALUE = bytes.fromhex("a0677f02b22c8433")

HASHES = {"SHA1": hashes.SHA1, "SHA256": hashes.SHA256, "SHA512": hashes.SHA512}


def random_bytes(n):
    return bytes(rng.getrandbits(8) for _ in range(n))


def digest(name, *parts):
    h = hashes.Hash(HASHES[name]())
    for p in parts:
        h.update(p)
    return h.finalize()


def fit(data, size):
    return data[:size].ljust(size, b"\x36")


def pad_block(data):
    return data.ljust((len(data) + 15) // 16 * 16, b"\0")


def aes(mode, key, data):
    encryptor = Cipher(algorithms.AES(key), mode).encryptor()
    return encryptor.update(data) + encryptor.finalize()


def make_package(content_size=9000, exact_size=None):
    noise = random_bytes(content_size)

    def zip_with(comment):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as z:
            z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types/>', zipfile.ZIP_DEFLATED)
            z.writestr("xl/workbook.xml", "<workbook/>", zipfile.ZIP_DEFLATED)
            z.writestr("xl/media/noise.bin", noise, zipfile.ZIP_STORED)
            z.comment = comment
        return buffer.getvalue()

    data = zip_with(b"")
    if exact_size is not None:
        data = zip_with(b"x" * (exact_size - len(data)))
        assert len(data) == exact_size
    return data


def agile_encrypt(package, password, hash_name="SHA512", key_bits=256, spin=100000, hmac_key_size=None):
    key_bytes = key_bits // 8
    key_salt, password_salt = random_bytes(16), random_bytes(16)
    package_key = random_bytes(key_bytes)

    h = digest(hash_name, password_salt, password.encode("utf-16-le"))
    for i in range(spin):
        h = digest(hash_name, struct.pack("<I", i), h)

    def password_cipher(block_key, data):
        key = fit(digest(hash_name, h, block_key), key_bytes)
        return aes(modes.CBC(fit(password_salt, 16)), key, pad_block(data))

    verifier = random_bytes(16)
    hash_input = password_cipher(BLOCK_VERIFIER_INPUT, verifier)
    hash_value = password_cipher(BLOCK_VERIFIER_VALUE, digest(hash_name, verifier))
    key_value = password_cipher(BLOCK_KEY_VALUE, package_key)

    encrypted = b""
    for segment, start in enumerate(range(0, len(package), 4096)):
        iv = fit(digest(hash_name, key_salt, struct.pack("<I", segment)), 16)
        encrypted += aes(modes.CBC(iv), package_key, pad_block(package[start:start + 4096]))
    package_stream = struct.pack("<Q", len(package)) + encrypted

    hash_size = len(digest(hash_name, b""))
    integrity_key = random_bytes(hmac_key_size or hash_size)
    mac = hmac.HMAC(integrity_key, HASHES[hash_name]())
    mac.update(package_stream)
    integrity_value = mac.finalize()
    iv_key = fit(digest(hash_name, key_salt, BLOCK_INTEGRITY_KEY), 16)
    iv_value = fit(digest(hash_name, key_salt, BLOCK_INTEGRITY_VALUE), 16)
    encrypted_integrity_key = aes(modes.CBC(iv_key), package_key, pad_block(integrity_key))
    encrypted_integrity_value = aes(modes.CBC(iv_value), package_key, pad_block(integrity_value))

    b64 = lambda b: base64.b64encode(b).decode()  # noqa: E731
    common = ('saltSize="16" blockSize="16" keyBits="%d" hashSize="%d" cipherAlgorithm="AES" '
              'cipherChaining="ChainingModeCBC" hashAlgorithm="%s"' % (key_bits, hash_size, hash_name))
    xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
           '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
           'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password" '
           'xmlns:c="http://schemas.microsoft.com/office/2006/keyEncryptor/certificate">'
           '<keyData %s saltValue="%s"/>'
           '<dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/>'
           '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           '<p:encryptedKey spinCount="%d" %s saltValue="%s" encryptedVerifierHashInput="%s" '
           'encryptedVerifierHashValue="%s" encryptedKeyValue="%s"/>'
           '</keyEncryptor></keyEncryptors></encryption>'
           % (common, b64(key_salt), b64(encrypted_integrity_key), b64(encrypted_integrity_value),
              spin, common, b64(password_salt), b64(hash_input), b64(hash_value), b64(key_value)))
    return xml, package_stream


def agile_info(xml):
    return struct.pack("<HHI", 4, 4, 0x40) + xml.encode("utf-8")


def standard_encrypt(package, password, key_bits=128):
    key_bytes = key_bits // 8
    salt = random_bytes(16)
    h = digest("SHA1", salt, password.encode("utf-16-le"))
    for i in range(50000):
        h = digest("SHA1", struct.pack("<I", i), h)
    final = digest("SHA1", h, struct.pack("<I", 0))
    inner = bytes(0x36 ^ (final[i] if i < len(final) else 0) for i in range(64))
    outer = bytes(0x5C ^ (final[i] if i < len(final) else 0) for i in range(64))
    key = (digest("SHA1", inner) + digest("SHA1", outer))[:key_bytes]

    verifier = random_bytes(16)
    encrypted_verifier = aes(modes.ECB(), key, verifier)
    encrypted_hash = aes(modes.ECB(), key, pad_block(digest("SHA1", verifier)))

    algorithm = {128: 0x660E, 192: 0x660F, 256: 0x6610}[key_bits]
    csp = "Microsoft Enhanced RSA and AES Cryptographic Provider\0".encode("utf-16-le")
    header = struct.pack("<IIIIIIII", 0x24, 0, algorithm, 0x8004, key_bits, 0x18, 0, 0) + csp
    info = struct.pack("<HHII", 4, 2, 0x24, len(header)) + header
    info += struct.pack("<I", 16) + salt + encrypted_verifier + struct.pack("<I", 20) + encrypted_hash
    package_stream = struct.pack("<Q", len(package)) + aes(modes.ECB(), key, pad_block(package))
    return info, package_stream


def encrypted_file(info, package_stream, version=3, extra=()):
    streams = [(("\x06DataSpaces", "Version"), "Microsoft.Container.DataSpaces".encode("utf-16-le")),
               (("EncryptionInfo",), info)]
    streams += list(extra)
    streams.append((("EncryptedPackage",), package_stream))
    return cfb.build(streams, version)


def patch32(data, offset, value):
    return data[:offset] + struct.pack("<I", value) + data[offset + 4:]


def patch64(data, offset, value):
    return data[:offset] + struct.pack("<Q", value) + data[offset + 8:]


def main():
    fixtures = {}
    package = make_package()
    fixtures["package"] = package
    fixtures["package_8192"] = make_package(7000, exact_size=8192)

    xml512, stream512 = agile_encrypt(package, "")
    fixtures["agile_sha512_aes256"], _ = encrypted_file(agile_info(xml512), stream512, 3)
    xml1, stream1 = agile_encrypt(package, "", "SHA1", 128)
    fixtures["agile_sha1_aes128_v4"], _ = encrypted_file(agile_info(xml1), stream1, 4)
    xml_exact, stream_exact = agile_encrypt(fixtures["package_8192"], "", "SHA256", 192, spin=1000)
    fixtures["agile_sha256_aes192_8192"], _ = encrypted_file(agile_info(xml_exact), stream_exact, 3)

    info, stream = standard_encrypt(package, "")
    fixtures["standard_aes128"], _ = encrypted_file(info, stream, 3)
    info256, stream256 = standard_encrypt(package, "", 256)
    fixtures["standard_aes256_v4"], _ = encrypted_file(info256, stream256, 4)

    xml_other, stream_other = agile_encrypt(package, "Secret1", spin=1000)
    fixtures["agile_other_password"], _ = encrypted_file(agile_info(xml_other), stream_other)
    info_other, stream_other_std = standard_encrypt(package, "Secret1")
    fixtures["standard_other_password"], _ = encrypted_file(info_other, stream_other_std)

    fixtures["old_format"], _ = cfb.build([(("Workbook",), b"\x09\x08\x10\x00" + random_bytes(6000)),
                                           (("\x05SummaryInformation",), random_bytes(200))])

    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        z.writestr("[Content_Types].xml", "<Types/>", zipfile.ZIP_DEFLATED)
        z.writestr("xl/embeddings/oleObject1.bin", fixtures["agile_sha512_aes256"], zipfile.ZIP_STORED)
    fixtures["zip_holding_signature"] = buffer.getvalue()

    # A container large enough to need the allocation table's extension.
    xml_fast, stream_fast = agile_encrypt(package, "", "SHA1", 128, spin=1000)
    filler = ((("Filler",), bytes(110 * 128 * 512)),)
    big, big_layout = encrypted_file(agile_info(xml_fast), stream_fast, 3, filler)
    assert len(big_layout.difat_sectors) == 1
    fixtures["agile_with_difat"] = big

    # Damaged containers, all from one sound file.
    base, layout = encrypted_file(agile_info(xml_fast), stream_fast, 3)
    fixtures["agile_base"] = base
    package_sectors = layout.stream_sectors[("EncryptedPackage",)]
    info_chain = layout.mini_stream_chains[("EncryptionInfo",)]
    directory = layout.directory_sectors[0]
    package_entry = layout.entry_offset(("EncryptedPackage",))
    damaged = {
        "directory_cycle": patch32(base, layout.fat_entry_offset(directory), directory),
        "package_chain_cycle": patch32(base, layout.fat_entry_offset(package_sectors[2]), package_sectors[1]),
        "package_chain_out_of_range": patch32(base, layout.fat_entry_offset(package_sectors[1]), 0x00FFFFFF),
        "package_chain_short": patch32(base, layout.fat_entry_offset(package_sectors[1]), cfb.ENDOFCHAIN),
        "package_chain_free_sector": patch32(base, layout.fat_entry_offset(package_sectors[1]), cfb.FREESECT),
        "package_huge_size": patch32(base, package_entry + 0x78, 0xFFFFFFF0),
        "mini_chain_cycle": patch32(base, layout.mini_fat_entry_offset(info_chain[1]), info_chain[0]),
        "mini_chain_out_of_range": patch32(base, layout.mini_fat_entry_offset(info_chain[0]), 0x7FFFFFF),
        "root_huge_mini_stream": patch32(base, layout.entry_offset(()) + 0x78, 0x7FFFFFFF),
        "fat_count_huge": patch32(base, 0x2C, 0x7FFFFFFF),
        "fat_sector_out_of_range": patch32(base, 0x4C, 0x00FFFFFF),
        "directory_start_out_of_range": patch32(base, 0x30, 0x00ABCDEF),
        "bad_byte_order": patch32(base, 0x1C, 0x0009FEFF),
        "bad_sector_shift": patch32(base, 0x1C, 0x000AFFFE),
        "child_out_of_range": patch32(base, layout.entry_offset(()) + 0x4C, 0x00FFFFFF),
        "sibling_cycle": patch32(base, layout.entry_offset(("EncryptionInfo",)) + 0x48,
                                 layout.entry_index[("\x06DataSpaces",)]),
    }
    # The extension's sector pointing at itself while more tables are declared.
    per = big_layout.sector_size // 4
    difat = big_layout.difat_sectors[0]
    looped = patch32(big, big_layout.sector_offset(difat) + 4 * (per - 1), difat)
    looped = patch32(looped, 0x2C, len(big_layout.fat_sectors) + per)
    damaged["difat_cycle"] = patch32(looped, 0x48, 2)
    damaged["difat_out_of_range"] = patch32(big, 0x44, 0x00FFFFFF)

    v4, v4_layout = encrypted_file(agile_info(xml_fast), stream_fast, 4)
    damaged["v4_package_huge_size"] = patch64(v4, v4_layout.entry_offset(("EncryptedPackage",)) + 0x78, 1 << 62)
    fixtures.update({"damaged_" + k: v for k, v in damaged.items()})

    # The package's integrity check.
    xml_salt_key, stream_salt_key = agile_encrypt(package, "", "SHA1", 128, spin=1000, hmac_key_size=16)
    fixtures["agile_hmac_key_of_salt_size"], _ = encrypted_file(agile_info(xml_salt_key), stream_salt_key)
    start = xml_fast.index("<dataIntegrity")
    without = xml_fast[:start] + xml_fast[xml_fast.index("/>", start) + 2:]
    fixtures["agile_without_integrity"], _ = encrypted_file(agile_info(without), stream_fast)
    tampered = bytearray(stream_fast)
    tampered[8 + 5000] ^= 0x01
    # A workbook made by openpyxl, encrypted like Office does it.
    import openpyxl
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "QELD"
    sheet["A1"] = "header"
    sheet["C3"] = 42
    buffer = io.BytesIO()
    workbook.save(buffer)
    fixtures["openpyxl_workbook"] = buffer.getvalue()
    xml_book, stream_book = agile_encrypt(buffer.getvalue(), "", spin=1000)
    fixtures["agile_openpyxl_workbook"], _ = encrypted_file(agile_info(xml_book), stream_book)

    fixtures["agile_descriptor_padded"], _ = encrypted_file(agile_info(xml_fast) + bytes(40), stream_fast)
    fixtures["standard_version_3_2"], _ = encrypted_file(b"\x03\x00" + info[2:], stream)
    fixtures["tampered_package_data"], _ = encrypted_file(agile_info(xml_fast), bytes(tampered))
    fixtures["tampered_package_tail"], _ = encrypted_file(agile_info(xml_fast), stream_fast + bytes(16))

    # Descriptors and packages out of reason, with the right password.
    def agile_variant(old, new):
        assert old in xml_fast
        return encrypted_file(agile_info(xml_fast.replace(old, new, 1)), stream_fast)[0]

    unreasonable = {
        "spin_count_max": agile_variant('spinCount="1000"', 'spinCount="4294967295"'),
        "spin_count_over_limit": agile_variant('spinCount="1000"', 'spinCount="10000001"'),
        "spin_count_not_a_number": agile_variant('spinCount="1000"', 'spinCount="1e3"'),
        "key_bits_huge": agile_variant('keyBits="128"', 'keyBits="1048576"'),
        "hash_size_wrong": agile_variant('hashSize="20"', 'hashSize="64"'),
        "cipher_chaining_cfb": agile_variant('ChainingModeCBC', 'ChainingModeCFB'),
        "cipher_unknown": agile_variant('cipherAlgorithm="AES"', 'cipherAlgorithm="RC2"'),
        "hash_unknown": agile_variant('hashAlgorithm="SHA1"', 'hashAlgorithm="MD5"'),
        "salt_size_mismatch": agile_variant('saltSize="16"', 'saltSize="17"'),
        "salt_not_base64": agile_variant('saltValue="', 'saltValue="*'),
        "hmac_key_not_base64": agile_variant('encryptedHmacKey="', 'encryptedHmacKey="%'),
        "hmac_value_missing": agile_variant('encryptedHmacValue=', 'encryptedHmacValu='),
        "xml_not_well_formed": agile_variant('</encryption>', '</encryptio>'),
        "no_password_encryptor": agile_variant('keyEncryptor/password">', 'keyEncryptor/certificate">'),
        "package_size_beyond_stream": encrypted_file(
            agile_info(xml_fast), struct.pack("<Q", len(stream_fast)) + stream_fast[8:])[0],
        "package_size_huge": encrypted_file(
            agile_info(xml_fast), struct.pack("<Q", 1 << 63) + stream_fast[8:])[0],
        "package_missing": cfb.build([(("EncryptionInfo",), agile_info(xml_fast))])[0],
        "info_missing": cfb.build([(("EncryptedPackage",), stream_fast)])[0],
        "info_version_unknown": encrypted_file(b"\x04\x00\x03\x00" + agile_info(xml_fast)[4:], stream_fast)[0],
        "standard_rc4": encrypted_file(patch32(info, 12 + 8, 0x6801), stream)[0],
        "standard_key_size_mismatch": encrypted_file(patch32(info, 12 + 16, 256), stream)[0],
        "standard_header_size_huge": encrypted_file(patch32(info, 8, 0x7FFFFFFF), stream)[0],
        "standard_external": encrypted_file(patch32(info, 4, 0x34), stream)[0],
    }
    fixtures.update({"unreasonable_" + k: v for k, v in unreasonable.items()})

    with open(sys.argv[1], "w") as out:
        out.write("// Made by crypto_make_fixtures.py; zlib-compressed fixture files.\n")
        names = []
        for index, (name, data) in enumerate(fixtures.items()):
            packed = zlib.compress(data, 9)
            out.write("static const unsigned char fixture_%d[] = {\n" % index)
            for i in range(0, len(packed), 24):
                out.write(",".join(str(b) for b in packed[i:i + 24]) + ",\n")
            out.write("};\n")
            names.append((name, index, len(packed), len(data)))
        out.write("static const PackedFixture packed_fixtures[] = {\n")
        for name, index, packed_size, size in names:
            out.write('  {"%s", fixture_%d, %d, %d},\n' % (name, index, packed_size, size))
        out.write("};\n")


if __name__ == "__main__":
    main()
