"""Interoperability of the archive reader and writer with Python's zipfile.

Archives made by zipfile, in every form it can write, are read by
`zip_probe list`; archives made by `zip_probe write` are checked and read back
by zipfile, and by Info-ZIP's unzip where it is installed.
"""
import argparse
import io
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run_probe(probe, *args):
    result = subprocess.run(probe + list(args), capture_output=True, timeout=600)
    lines = result.stdout.decode("utf-8").replace("\r\n", "\n").splitlines()
    return result.returncode, lines


def listing(parts):
    return ["%s\t%d\t%08x" % (name, len(data), zlib.crc32(data)) for name, data in parts]


def sample_parts():
    rng = random.Random(7)
    sheet = "".join('<row r="%d"><c r="A%d" t="s"><v>%d</v></c></row>' % (i, i, i * 7 % 101)
                    for i in range(1, 30000)).encode()
    return [
        ("[Content_Types].xml", b'<?xml version="1.0"?><Types/>'),
        ("xl/worksheets/sheet1.xml", sheet),
        ("xl/media/noise.bin", rng.randbytes(400000)),
        ("xl/empty.xml", b""),
        ("docProps/b\u00fcro.xml", "\u00e4\u00f6\u00fc".encode()),
    ]


class Unseekable(io.RawIOBase):
    """Makes zipfile write data descriptors, as it does for pipes."""

    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def write(self, b):
        return self.target.write(b)

    def flush(self):
        self.target.flush()


def write_with_zipfile(path, parts, method=zipfile.ZIP_DEFLATED, how="plain"):
    if how == "unseekable":
        with open(path, "wb") as raw, zipfile.ZipFile(Unseekable(raw), "w", method) as zf:
            for name, data in parts:
                zf.writestr(name, data)
        return
    with zipfile.ZipFile(path, "w", method) as zf:
        for name, data in parts:
            if how == "force_zip64":
                with zf.open(name, "w", force_zip64=True) as entry:
                    entry.write(data)
            else:
                zf.writestr(zipfile.ZipInfo(name, (2020, 5, 17, 10, 30, 0)), data,
                            compress_type=method)


def write_after_stub(path, parts):
    """An archive appended to other bytes, as self-extracting archives are."""
    with open(path, "wb") as f:
        f.write(b"MZ" + bytes(5000))
    with zipfile.ZipFile(path, "a", zipfile.ZIP_DEFLATED) as zf:
        for name, data in parts:
            zf.writestr(name, data)


def write_with_lowered_limits(path, parts):
    """ZIP64 extras in the central directory and ZIP64 end records, which
    zipfile writes only past its limits; the limits are lowered for a while."""
    saved = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 1000, 3
    try:
        write_with_zipfile(path, parts)
    finally:
        zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = saved
    with open(path, "rb") as f:
        data = f.read()
    check(b"PK\x06\x06" in data and b"PK\x06\x07" in data, "lowered limits gave ZIP64 end records")


def reading_zipfile_archives(probe, tmp):
    parts = sample_parts()
    cases = [
        ("deflated", lambda p: write_with_zipfile(p, parts)),
        ("stored", lambda p: write_with_zipfile(p, parts, zipfile.ZIP_STORED)),
        ("data_descriptors", lambda p: write_with_zipfile(p, parts, how="unseekable")),
        ("force_zip64", lambda p: write_with_zipfile(p, parts, how="force_zip64")),
        ("zip64_directory", lambda p: write_with_lowered_limits(p, parts)),
        ("after_stub", lambda p: write_after_stub(p, parts)),
    ]
    for label, make in cases:
        path = os.path.join(tmp, label + ".zip")
        make(path)
        status, lines = run_probe(probe, "list", path)
        check(status == 0, "%s: read, got %r" % (label, lines[:1]))
        check(lines == listing(parts), "%s: names and contents" % label)

    path = os.path.join(tmp, "dirs.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("xl/", b"")
        zf.writestr("xl\\worksheets\\sheet1.xml", b"<worksheet/>")
        zf.writestr("xl/_rels/", b"")
    status, lines = run_probe(probe, "list", path)
    check(status == 0 and lines == listing([("xl/worksheets/sheet1.xml", b"<worksheet/>")]),
          "directories skipped, backslashes turned: %r" % lines)

    path = os.path.join(tmp, "many.zip")
    many = [("n/%d" % i, str(i).encode()) for i in range(70000)]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zf:
        for name, data in many:
            zf.writestr(name, data)
    status, lines = run_probe(probe, "list", path)
    check(status == 0 and lines == listing(many), "70,000 entries (ZIP64 count)")


def refusing(probe, tmp):
    cases = [
        ("bzip2", lambda p: write_with_zipfile(p, sample_parts()[:2], zipfile.ZIP_BZIP2),
         "error: unsupported compression method 12"),
        ("lzma", lambda p: write_with_zipfile(p, sample_parts()[:2], zipfile.ZIP_LZMA),
         "error: unsupported compression method 14"),
        ("text", lambda p: open(p, "w").write("not,an,archive\n"), "error: not a zip archive"),
        ("empty", lambda p: open(p, "wb").close(), "error: not a zip archive"),
    ]
    for label, make, expected in cases:
        path = os.path.join(tmp, "refused_" + label)
        make(path)
        status, lines = run_probe(probe, "list", path)
        check(status == 1 and lines and lines[0].startswith(expected),
              "%s refused: %r" % (label, lines))


def write_with_probe(probe, tmp, label, parts, *options):
    manifest = os.path.join(tmp, label + ".manifest")
    with open(manifest, "w", encoding="utf-8", newline="\n") as m:
        for i, (name, data) in enumerate(parts):
            source = os.path.join(tmp, "%s.%d.src" % (label, i))
            with open(source, "wb") as f:
                f.write(data)
            m.write("%s\t%s\n" % (name, source))
    archive = os.path.join(tmp, label + ".zip")
    status, lines = run_probe(probe, "write", archive, manifest, *options)
    check(status == 0, "%s: written, got %r" % (label, lines))
    return archive


def check_with_zipfile(label, archive, parts):
    try:
        with zipfile.ZipFile(archive) as zf:
            check(zf.testzip() is None, "%s: testzip" % label)
            check(zf.namelist() == [name for name, _ in parts], "%s: names" % label)
            for info in zf.infolist():
                check(info.compress_type == zipfile.ZIP_DEFLATED, "%s: %s deflated" % (label, info.filename))
            for name, data in parts:
                check(zf.read(name) == data, "%s: content of %s" % (label, name))
    except zipfile.BadZipFile as e:
        check(False, "%s: zipfile refused it: %s" % (label, e))


def writing_for_zipfile(probe, tmp):
    parts = sample_parts()
    # Parts longer than a block are deflated in blocks on several threads,
    # or all on one, with the same result.
    cases = [
        ("whole", ()),
        ("pieces", ("777",)),
        ("zip64_records", ("1000", "1000", "2")),
        ("one_thread", ("0", str(2**32 - 2), str(0xFFFE), "0")),
        ("three_threads", ("4096", str(2**32 - 2), str(0xFFFE), "3")),
    ]
    for label, options in cases:
        archive = write_with_probe(probe, tmp, label, parts, *options)
        check_with_zipfile(label, archive, parts)
        status, lines = run_probe(probe, "list", archive)
        check(status == 0 and lines == listing(parts), "%s: read back by the reader" % label)
        if shutil.which("unzip"):
            tested = subprocess.run(["unzip", "-tqq", archive], capture_output=True)
            check(tested.returncode == 0, "%s: unzip -t: %r" % (label, tested.stdout + tested.stderr))
    with open(os.path.join(tmp, "zip64_records.zip"), "rb") as f:
        check(b"PK\x06\x06" in f.read(), "zip64_records: ZIP64 end record written")
    with open(os.path.join(tmp, "one_thread.zip"), "rb") as one:
        with open(os.path.join(tmp, "three_threads.zip"), "rb") as three:
            check(one.read() == three.read(), "the same archive on one thread and on three")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("probe")
    args = parser.parse_args()
    probe = shlex.split(args.runner.replace(";", " ")) + [args.probe]
    with tempfile.TemporaryDirectory(prefix="zip_interop_", dir=os.getcwd()) as tmp:
        reading_zipfile_archives(probe, tmp)
        refusing(probe, tmp)
        writing_for_zipfile(probe, tmp)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
