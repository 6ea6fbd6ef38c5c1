#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets, one folder a target:
workbook templates of many shapes (plain, with shared strings, merged ranges,
column styles, formulas, a calculation chain, Strict names, a prefix, an
encrypted one), ZIP archives in their variants, compound files with their
encryption descriptions, UTF-16 inputs and command lines.

Usage: make_corpus.py FOLDER
"""
import io
import os
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "encryption", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import compound_file_writer as cfb  # noqa: E402
import crypto_make_fixtures as crypto  # noqa: E402
import make_sample  # noqa: E402

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
STRICT = "http://purl.oclc.org/ooxml/spreadsheetml/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPES = "http://schemas.openxmlformats.org/package/2006/content-types"


def content_types(extra=""):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="%s">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>%s</Types>' % (TYPES, extra))


def package(sheet, shared_strings=None, calc_chain=None, styles=None, main=MAIN, rel=REL, prefix=""):
    p = prefix + ":" if prefix else ""
    xmlns = ' xmlns:%s="%s"' % (prefix, main) if prefix else ' xmlns="%s"' % main
    rels = ['<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % rel]
    parts = {
        "_rels/.rels": '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                       'Target="xl/workbook.xml"/></Relationships>' % (PKG_REL, rel),
        "xl/workbook.xml": '<%sworkbook%s xmlns:r="%s"><%ssheets><%ssheet name="QELD" sheetId="1" r:id="rId1"/>'
                           '</%ssheets></%sworkbook>' % (p, xmlns, rel, p, p, p, p),
        "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8"?>\n<%sworksheet%s xmlns:r="%s">%s'
                                    '</%sworksheet>' % (p, xmlns, rel, sheet, p),
    }
    overrides = ""
    if shared_strings is not None:
        rels.append('<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % rel)
        parts["xl/sharedStrings.xml"] = '<%ssst%s count="9" uniqueCount="2">%s</%ssst>' % (p, xmlns, shared_strings, p)
        overrides += ('<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                      'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>')
    if calc_chain is not None:
        rels.append('<Relationship Id="rId3" Type="%s/calcChain" Target="calcChain.xml"/>' % rel)
        parts["xl/calcChain.xml"] = '<calcChain xmlns="%s">%s</calcChain>' % (main, calc_chain)
    if styles is not None:
        rels.append('<Relationship Id="rId4" Type="%s/styles" Target="styles.xml"/>' % rel)
        parts["xl/styles.xml"] = styles
    parts["xl/_rels/workbook.xml.rels"] = '<Relationships xmlns="%s">%s</Relationships>' % (PKG_REL, "".join(rels))
    parts["[Content_Types].xml"] = content_types(overrides)
    return parts


def zipped(parts, method=zipfile.ZIP_DEFLATED, **options):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method, **options) as z:
        for name, data in parts.items():
            z.writestr(name, data)
    return buffer.getvalue()


def sheet_data(rows, before="", after=""):
    return before + "<sheetData>" + rows + "</sheetData>" + after


def workbooks():
    rows = ('<row r="1" spans="1:3"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>2.5</v></c></row>'
            '<row r="2" s="1" customFormat="1"><c r="B2" t="inlineStr"><is><t>inline</t></is></c>'
            '<c r="C2"><f>A1&amp;B1</f><v>x</v></c></row>'
            '<row r="4"><c r="C4"><f t="shared" ref="C4:C6" si="0">B4*2</f><v>0</v></c></row>'
            '<row r="5"><c r="C5"><f t="shared" si="0"/><v>0</v></c></row>'
            '<row r="6"><c r="C6" vm="1"><f t="shared" si="0"/><v>0</v></c></row>')
    sst = ('<si><t>first</t></si><si><t xml:space="preserve"> spaced </t></si>'
           '<si><r><rPr><b/></rPr><t>rich</t></r></si><si><t>_x0041_</t></si>')
    merges = '<mergeCells count="3"><mergeCell ref="B2:D3"/><mergeCell ref="F1:F9"/><mergeCell ref="A10"/></mergeCells>'
    cols = '<cols><col min="1" max="3" style="1"/><col min="2" max="16384" style="2"/></cols>'
    calc = '<c r="C2" i="1"/><c r="C4"/><c r="C5"/>'
    styles = '<styleSheet xmlns="%s"><cellXfs count="3"><xf/><xf/><xf/></cellXfs></styleSheet>' % MAIN
    yield "plain", zipped(package(sheet_data("")))
    yield "cells", zipped(package(sheet_data(rows, '<dimension ref="A1:C6"/>', merges), sst, calc, styles))
    yield "columns", zipped(package(sheet_data(rows, cols), sst))
    yield "no_sheet_data", zipped(package('<dimension ref="A1"/><pageMargins left="1"/>'))
    yield "strict", zipped(package(sheet_data(rows), sst, main=STRICT, rel="http://purl.oclc.org/ooxml/officeDocument/relationships"))
    yield "prefixed", zipped(package(sheet_data(rows.replace("<", "<x:").replace("<x:/", "</x:")), prefix="x"))
    yield "stored", zipped(package(sheet_data(rows), sst), zipfile.ZIP_STORED)
    yield "utf16_sheet", zipped({**package(sheet_data(rows)),
                                 "xl/worksheets/sheet1.xml": ('<?xml version="1.0" encoding="UTF-16"?>'
                                                              '<worksheet xmlns="%s">%s</worksheet>' % (MAIN, sheet_data(rows))).encode("utf-16")})
    buffer = io.BytesIO()
    make_sample.write_template(buffer)
    yield "sample", buffer.getvalue()
    xml, stream = crypto.agile_encrypt(zipped(package(sheet_data(rows), sst)), "", "SHA1", 128, spin=10)
    yield "encrypted", crypto.encrypted_file(crypto.agile_info(xml), stream)[0]


def hostile_workbooks():
    """Shapes that once broke the filler: markup nested far deeper than a
    stack holds, ranges and column styles that overlap by the thousand."""
    deep = "<d>" * 20000 + "</d>" * 20000
    rows = '<row r="2"><c r="B2"><v>1</v><extLst>%s</extLst></c></row>' % deep
    yield "deep_in_a_cell", zipped(package(sheet_data(rows)))
    yield "deep_around_the_rows", zipped(package(sheet_data("", after="<extLst>%s</extLst>" % deep)))
    yield "deep_in_the_strings", zipped(package(sheet_data(""), "<si><t>x</t>%s</si>" % deep))
    parts = package(sheet_data(""))
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace("</Types>", deep + "</Types>")
    yield "deep_in_the_content_types", zipped(parts)
    merges = "".join('<mergeCell ref="B%d:C%d"/>' % (i, 2000) for i in range(1, 2000))
    yield "overlapping_merges", zipped(package(sheet_data("", after="<mergeCells>%s</mergeCells>" % merges)))
    cols = "".join('<col min="1" max="16384" style="%d"/>' % (1 + i % 3) for i in range(5000))
    yield "overlapping_columns", zipped(package(sheet_data("", "<cols>%s</cols>" % cols)))


def damaged(archive, name, change):
    """The archive with the data of entry `name` changed by change(bytes,
    start, size), its headers left as they were."""
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        info = z.getinfo(name)
    data = bytearray(archive)
    name_length, extra_length = struct.unpack_from("<HH", data, info.header_offset + 26)
    change(data, info.header_offset + 30 + name_length + extra_length, info.compress_size)
    return bytes(data)


def hostile_archives():
    """Archives whose headers are intact and whose data is not their own:
    changed bytes behind a checksum, and central entries that share one
    local entry."""
    base = zipped({"a.xml": "<a>" + "text " * 200 + "</a>", "b.xml": "<b/>"})

    def flip(data, start, size):
        data[start + size // 2] ^= 0x10

    yield "damaged_data", damaged(base, "a.xml", flip)
    with zipfile.ZipFile(io.BytesIO(base)) as z:
        first, second = z.infolist()
    data = bytearray(base)
    central = data.rindex(b"PK\x01\x02")  # the second central header
    struct.pack_into("<I", data, central + 42, first.header_offset)
    yield "shared_local_entry", bytes(data)


def archives():
    parts = {"a.xml": "<a>" + "text " * 50 + "</a>", "dir/": "", "b.bin": bytes(range(256))}
    yield "deflated", zipped(parts)
    yield "stored", zipped(parts, zipfile.ZIP_STORED)
    yield "zip64", zipped(parts, allowZip64=True)
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.comment = b"a comment"
        with z.open("streamed.xml", "w", force_zip64=True) as f:
            f.write(b"<x/>" * 100)
    yield "streamed_zip64", buffer.getvalue()
    yield "prefixed", b"MZ stub before the archive" + zipped(parts)
    yield "empty", zipped({})


def compound_files():
    package_bytes = zipped(package(sheet_data("")))
    xml, stream = crypto.agile_encrypt(package_bytes, "", "SHA512", 256, spin=10)
    yield "agile", crypto.encrypted_file(crypto.agile_info(xml), stream)[0]
    yield "agile_v4", crypto.encrypted_file(crypto.agile_info(xml), stream, version=4)[0]
    info, stream = crypto.standard_encrypt(package_bytes, "")
    yield "standard", crypto.encrypted_file(info, stream)[0]
    yield "other_password", crypto.encrypted_file(*crypto_other(package_bytes))[0]
    yield "old_workbook", cfb.build([(("Workbook",), b"\x09\x08" + bytes(200)),
                                     (("\x05SummaryInformation",), bytes(64))])[0]
    yield "agile_info_stream", crypto.agile_info(xml)


def crypto_other(package_bytes):
    xml, stream = crypto.agile_encrypt(package_bytes, "Secret1", "SHA1", 128, spin=10)
    return crypto.agile_info(xml), stream


def inputs():
    text = ('ID\tName\tNote\r\n1\tAlice\t\r\n\r\n"quoted\tfield"\t"two\r\nlines"\t"a ""b"""\r\n'
            '\u00e9\u20ac\U0001F600\t\t\n')
    yield "records", text.encode("utf-16-le")
    yield "with_mark", b"\xff\xfe" + "h\na\tb\n".encode("utf-16-le")
    yield "bare_quote", 'h\na"b\n'.encode("utf-16-le")
    yield "open_quote", 'h\n"never closed\nover lines'.encode("utf-16-le")
    yield "lone_surrogates", b"a\x00\x00\xd8\n\x00\x00\xdcb\x00" + b"Z"
    yield "utf8", "not utf-16\tat all\n".encode("utf-8")


def command_lines():
    yield "plain", b"korvane -i data.txt -o out.xlsx -y"
    yield "quoted", b'"C:\\Program Files\\korvane.exe" -i "a b.txt" --o=out.xlsx -t=t.xlsx'
    yield "backslashes", b'korvane -y=\\\\\\" -i a\\\\"b c"'
    yield "help", b"korvane -h"
    yield "errors", b"korvane -y=maybe -x --=x ---h -i"
    yield "end", b"korvane -- -i a.txt"


def main(folder):
    corpora = {"workbook": list(workbooks()) + list(hostile_workbooks()),
               "zip_reader": list(archives()) + list(hostile_archives()), "compound_file": compound_files(),
               "record_reader": inputs(), "options": command_lines()}
    # The workbooks once more as lists of parts, whose markup the fuzzer
    # changes directly.
    lists = []
    for name, data in workbooks():
        if data.startswith(b"PK"):
            with zipfile.ZipFile(io.BytesIO(data)) as z:
                lists.append(("parts_" + name, b"\n".join(b"@@ " + i.filename.encode() + b"\n" + z.read(i)
                                                          for i in z.infolist())))
    corpora["workbook"] = list(corpora["workbook"]) + lists
    for target, seeds in corpora.items():
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for name, data in seeds:
            with open(os.path.join(folder, target, name), "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode())
    # The workbooks are archives too, and encrypted ones compound files.
    for name, data in workbooks():
        target = "compound_file" if data.startswith(b"\xd0\xcf\x11\xe0") else "zip_reader"
        with open(os.path.join(folder, target, "workbook_" + name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
