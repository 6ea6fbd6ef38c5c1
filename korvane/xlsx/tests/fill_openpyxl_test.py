#!/usr/bin/python3
"""Fills small templates through fill_tool and reads the outputs back with
openpyxl and zipfile, as readers that this project did not write."""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import openpyxl

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
SST_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"

TOOL = []

# Every control character but NUL (the separator of fill_tool's input), and
# the two noncharacters that XML 1.0 forbids; openpyxl shows the format's
# escapes of the forbidden ones as they stand.
CONTROLS = "".join(chr(c) for c in range(1, 32)) + "\ufffe\uffff"
CONTROLS_AS_READ = "".join(chr(c) if c in (9, 10, 13) else "_x%04X_" % c for c in range(1, 32)) + "_xFFFE__xFFFF_"


def sheet(rows, after="", before=""):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}">{before}<sheetData>{rows}</sheetData>{after}</worksheet>')


STYLES = (f'<styleSheet xmlns="{MAIN}">'
          '<numFmts count="1"><numFmt numFmtId="164" formatCode="0.000"/></numFmts>'
          '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
          '<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
          '<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill></fills>'
          '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
          '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
          '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
          '<xf numFmtId="0" fontId="0" fillId="2" borderId="0" xfId="0" applyFill="1"/>'
          '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
          '</styleSheet>')


def build_template(path, sheets, shared_strings=None, calc_chain=None, content_types=True):
    """sheets: list of (name, xml). Writes a workbook package with zipfile;
    content_types: False leaves the content-type list out, a text replaces it."""
    types = ['<?xml version="1.0" encoding="UTF-8"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>']
    workbook = [f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>']
    rels = [f'<Relationships xmlns="{PKG_REL}">']
    parts = {}
    for i, (name, xml) in enumerate(sheets, 1):
        types.append(f'<Override PartName="/xl/worksheets/sheet{i}.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>')
        workbook.append(f'<sheet name="{name}" sheetId="{i}" r:id="rId{i}"/>')
        rels.append(f'<Relationship Id="rId{i}" Type="{REL}/worksheet" Target="worksheets/sheet{i}.xml"/>')
        parts[f"xl/worksheets/sheet{i}.xml"] = xml
    n = len(sheets)
    rels.append(f'<Relationship Id="rId{n + 1}" Type="{REL}/styles" Target="styles.xml"/>')
    if shared_strings is not None:
        types.append(f'<Override PartName="/xl/sharedStrings.xml" ContentType="{SST_TYPE}"/>')
        rels.append(f'<Relationship Id="rId{n + 2}" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>')
        parts["xl/sharedStrings.xml"] = shared_strings
    if calc_chain is not None:
        types.append('<Override PartName="/xl/calcChain.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>')
        rels.append(f'<Relationship Id="rId{n + 3}" Type="{REL}/calcChain" Target="calcChain.xml"/>')
        parts["xl/calcChain.xml"] = calc_chain
    types.append("</Types>")
    workbook.append("</sheets></workbook>")
    rels.append("</Relationships>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        if content_types is True:
            z.writestr("[Content_Types].xml", "".join(types))
        elif content_types:
            z.writestr("[Content_Types].xml", content_types)
        z.writestr("_rels/.rels", f'<Relationships xmlns="{PKG_REL}"><Relationship Id="rId1" '
                   f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", "".join(workbook))
        z.writestr("xl/_rels/workbook.xml.rels", "".join(rels))
        z.writestr("xl/styles.xml", STYLES)
        for name, data in parts.items():
            z.writestr(name, data)


def fill(template, output, writes):
    """writes: list of (sheet, ref, text). Returns the tool's output lines."""
    fd, writes_path = tempfile.mkstemp(dir=os.path.dirname(output))
    with os.fdopen(fd, "wb") as f:
        for triple in writes:
            for field in triple:
                f.write(field.encode("utf-8") + b"\0")
    result = subprocess.run(TOOL + [template, output, writes_path], capture_output=True, timeout=300)
    os.unlink(writes_path)
    return result.stdout.decode("utf-8").replace("\r\n", "\n").splitlines(), result.returncode


class FillTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="korvane_fill_")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def rich_template(self):
        rows = ('<row r="2"><c r="B2" s="1"><v>5</v></c><c r="C2"><f>1+1</f><v>2</v></c>'
                '<c r="D2" s="2"><v>3</v></c></row>'
                '<row r="3" s="1" customFormat="1"><c r="A3" t="s"><v>0</v></c></row>')
        merges = '<mergeCells count="1"><mergeCell ref="B4:D5"/></mergeCells>'
        build_template(self.path("t.xlsx"),
                       [("QELD", sheet(rows, merges)), ("Other", sheet('<row r="1"><c r="A1"><v>9</v></c></row>'))],
                       shared_strings=f'<sst xmlns="{MAIN}" count="1" uniqueCount="1"><si><t>dup</t></si></sst>',
                       calc_chain=f'<calcChain xmlns="{MAIN}"><c r="C2" i="1"/></calcChain>')
        return self.path("t.xlsx")

    def test_fills_values_as_text_and_keeps_what_it_does_not_concern(self):
        long_text = "L" * 40000
        writes = [("QELD", "A2", "hello"), ("QELD", "B2", "styled"), ("QELD", "C2", "=A1"),
                  ("QELD", "D2", "1.5E3"), ("QELD", "E2", "TRUE"),
                  ("QELD", "F2", long_text), ("QELD", "G2", "a\rb\r\nc"), ("QELD", "H2", "_x0041_"),
                  ("QELD", "I2", "dup"), ("QELD", "J2", "x\x01y"), ("QELD", "K2", CONTROLS),
                  ("QELD", "XFD2", "last column"), ("QELD", "XFE2", "dropped"),
                  ("QELD", "B3", " 12"), ("QELD", "C3", "12"), ("QELD", "D3", "12"), ("QELD", "F3", "row styled"),
                  ("QELD", "A1048576", "last row"), ("QELD", "A1048577", "dropped"),
                  ("Missing", "A2", "dropped")]
        writes += [("QELD", ref, "merge " + ref) for ref in ("B4", "C4", "D4", "B5", "C5", "D5")]
        lines, status = fill(self.rich_template(), self.path("out.xlsx"), writes)
        self.assertEqual(status, 0, lines)
        expected_errors = {"XFE2", "A1048577", "Missing"}
        for (sheet_name, ref, _), line in zip(writes, lines):
            wanted_error = ref in expected_errors or sheet_name in expected_errors
            self.assertEqual(line.startswith("error: "), wanted_error, (ref, line))
        self.assertEqual(lines[-1], "save: ok")

        wb = openpyxl.load_workbook(self.path("out.xlsx"))
        ws = wb["QELD"]
        texts = {"A2": "hello", "B2": "styled", "C2": "=A1", "D2": "1.5E3", "E2": "TRUE",
                 "F2": "L" * 32767, "G2": "a\rb\r\nc", "H2": "_x0041_", "I2": "dup",
                 "XFD2": "last column", "B3": " 12", "C3": "12", "D3": "12", "F3": "row styled",
                 "A1048576": "last row", "B4": "merge D5", "A3": "dup", "K2": CONTROLS_AS_READ}
        for ref, text in texts.items():
            self.assertEqual(ws[ref].value, text, ref)
            self.assertEqual(ws[ref].data_type, "s", ref)
        self.assertEqual(ws["B2"].fill.fgColor.rgb, "FFFFFF00")
        self.assertEqual(ws["D2"].number_format, "0.000")
        self.assertEqual(ws["F3"].fill.fgColor.rgb, "FFFFFF00")
        self.assertEqual([str(r) for r in ws.merged_cells.ranges], ["B4:D5"])
        self.assertEqual(wb["Other"]["A1"].value, 9)

        with zipfile.ZipFile(self.path("out.xlsx")) as z:
            names = z.namelist()
            for info in z.infolist():
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED, info.filename)
            sst = z.read("xl/sharedStrings.xml").decode("utf-8")
            sheet1 = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
            types = z.read("[Content_Types].xml").decode("utf-8")
            rels = z.read("xl/_rels/workbook.xml.rels").decode("utf-8")
            self.assertEqual(z.read("xl/worksheets/sheet2.xml").decode("utf-8"),
                             sheet('<row r="1"><c r="A1"><v>9</v></c></row>'))
        self.assertNotIn("xl/calcChain.xml", names)
        self.assertNotIn("calcChain", types)
        self.assertNotIn("calcChain", rels)
        self.assertNotIn("<f>", sheet1)
        self.assertIn('<t xml:space="preserve"> 12</t>', sst)
        self.assertIn("<si><t>12</t></si>", sst)
        self.assertEqual(sst.count("<t>12</t>"), 1)
        self.assertEqual(sst.count("<t>dup</t>"), 1)
        self.assertIn("a&#xD;b&#xD;\nc", sst)
        self.assertIn("x_x0001_y", sst)
        self.assertIn("_x005F_x0041_", sst)

    def test_template_without_shared_strings_gains_the_part(self):
        build_template(self.path("bare.xlsx"), [("qeld", sheet(""))])
        lines, _ = fill(self.path("bare.xlsx"), self.path("out.xlsx"), [("QELD", "A2", "x"), ("QELD", "B2", "x")])
        self.assertEqual(lines, ["ok", "ok", "save: ok"])
        with zipfile.ZipFile(self.path("out.xlsx")) as z:
            self.assertIn("xl/sharedStrings.xml", z.namelist())
            self.assertIn('PartName="/xl/sharedStrings.xml"', z.read("[Content_Types].xml").decode())
            rels = z.read("xl/_rels/workbook.xml.rels").decode()
            self.assertIn(f'Id="rId3" Type="{REL}/sharedStrings" Target="/xl/sharedStrings.xml"', rels)
        ws = openpyxl.load_workbook(self.path("out.xlsx"))["qeld"]
        self.assertEqual((ws["A2"].value, ws["B2"].value), ("x", "x"))

    def test_template_without_a_usable_content_type_list_gives_a_package_that_opens(self):
        rows = '<row r="2"><c r="B2" s="1"><v>5</v></c></row>'
        for content_types in (False, "<Types>"):
            build_template(self.path("t.xlsx"), [("QELD", sheet(rows)), ("Other", sheet(""))],
                           shared_strings=f'<sst xmlns="{MAIN}"><si><t>old</t></si></sst>',
                           content_types=content_types)
            lines, _ = fill(self.path("t.xlsx"), self.path("out.xlsx"), [("QELD", "A2", "a"), ("QELD", "B2", "b")])
            self.assertEqual(lines, ["ok", "ok", "save: ok"], content_types)
            wb = openpyxl.load_workbook(self.path("out.xlsx"))
            self.assertEqual(wb.sheetnames, ["QELD", "Other"])
            self.assertEqual((wb["QELD"]["A2"].value, wb["QELD"]["B2"].value), ("a", "b"))
            self.assertEqual(wb["QELD"]["B2"].fill.fgColor.rgb, "FFFFFF00")
            os.unlink(self.path("out.xlsx"))

    def test_workbook_that_openpyxl_saved_opens_with_its_styles_and_theme(self):
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.title = "QELD"
        ws["B2"] = 5
        ws["B2"].font = openpyxl.styles.Font(bold=True, size=10.5)
        ws["B2"].fill = openpyxl.styles.PatternFill("solid", fgColor="FFFF00")
        wb.create_sheet("Other")["A1"] = "kept"
        wb.save(self.path("saved.xlsx"))
        with zipfile.ZipFile(self.path("saved.xlsx")) as z:
            self.assertIn("xl/theme/theme1.xml", z.namelist())
        lines, _ = fill(self.path("saved.xlsx"), self.path("out.xlsx"), [("QELD", "B2", "text"), ("QELD", "C3", "x")])
        self.assertEqual(lines, ["ok", "ok", "save: ok"])
        out = openpyxl.load_workbook(self.path("out.xlsx"))
        self.assertEqual((out["QELD"]["B2"].value, out["QELD"]["C3"].value), ("text", "x"))
        self.assertTrue(out["QELD"]["B2"].font.b)
        self.assertEqual(out["Other"]["A1"].value, "kept")

    def test_merged_range_takes_the_last_field_in_its_first_cell(self):
        merges = '<mergeCells count="1"><mergeCell ref="B2:D3"/></mergeCells>'
        build_template(self.path("m.xlsx"), [("QELD", sheet("", merges))])
        refs = ("B2", "C2", "D2", "B3", "C3", "D3")
        lines, _ = fill(self.path("m.xlsx"), self.path("out.xlsx"), [("QELD", r, "v" + r) for r in refs])
        self.assertEqual(lines, ["ok"] * 6 + ["save: ok"])
        ws = openpyxl.load_workbook(self.path("out.xlsx"))["QELD"]
        self.assertEqual(ws["B2"].value, "vD3")
        self.assertEqual([str(r) for r in ws.merged_cells.ranges], ["B2:D3"])

    def test_large_parts_deflated_in_blocks_read_back_whole(self):
        # Sheet and shared strings of several hundred kilobytes each: their
        # deflate streams are made of many blocks, compressed on threads.
        build_template(self.path("big.xlsx"), [("QELD", sheet(""))])
        texts = {}
        for row in range(2, 3002):
            for col in range(12):
                ref = "%s%d" % ("ABCDEFGHIJKL"[col], row)
                texts[ref] = "text %d/%d \u00e9" % (row, col) if col % 5 else "dup %d" % (row % 7)
        lines, status = fill(self.path("big.xlsx"), self.path("out.xlsx"),
                             [("QELD", ref, text) for ref, text in texts.items()])
        self.assertEqual((status, lines[-1]), (0, "save: ok"))
        with zipfile.ZipFile(self.path("out.xlsx")) as z:
            self.assertIsNone(z.testzip())
            self.assertGreater(z.getinfo("xl/worksheets/sheet1.xml").file_size, 1 << 20)
        if shutil.which("unzip"):
            tested = subprocess.run(["unzip", "-tqq", self.path("out.xlsx")], capture_output=True)
            self.assertEqual(tested.returncode, 0, tested.stdout + tested.stderr)
        ws = openpyxl.load_workbook(self.path("out.xlsx"))["QELD"]
        self.assertEqual({c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None},
                         texts)

    def test_shared_strings_are_the_part_that_the_workbook_names(self):
        # The template's table is xl/strings.xml; a stray xl/sharedStrings.xml
        # is no table of this workbook, and stays as it was.
        build_template(self.path("t.xlsx"), [("QELD", sheet('<row r="1"><c r="A1" t="s"><v>0</v></c>'
                                                            '<c r="B1" t="s"><v>1</v></c></row>'))],
                       shared_strings=f'<sst xmlns="{MAIN}"><si><t>kept</t></si><si><t>also kept</t></si></sst>')
        stray = f'<sst xmlns="{MAIN}"><si><t>stray</t></si></sst>'
        with zipfile.ZipFile(self.path("t.xlsx")) as z, zipfile.ZipFile(self.path("r.xlsx"), "w") as renamed:
            for info in z.infolist():
                data = z.read(info).decode("utf-8")
                data = data.replace('Target="sharedStrings.xml"', 'Target="strings.xml"')
                data = data.replace("/xl/sharedStrings.xml", "/xl/strings.xml")
                name = "xl/strings.xml" if info.filename == "xl/sharedStrings.xml" else info.filename
                renamed.writestr(name, data)
            renamed.writestr("xl/sharedStrings.xml", stray)
        lines, _ = fill(self.path("r.xlsx"), self.path("out.xlsx"), [("QELD", "A2", "new"), ("QELD", "B2", "kept")])
        self.assertEqual(lines, ["ok", "ok", "save: ok"])
        ws = openpyxl.load_workbook(self.path("out.xlsx"))["QELD"]
        self.assertEqual([ws[r].value for r in ("A1", "B1", "A2", "B2")], ["kept", "also kept", "new", "kept"])
        with zipfile.ZipFile(self.path("out.xlsx")) as z:
            self.assertEqual(z.read("xl/sharedStrings.xml").decode("utf-8"), stray)
            self.assertEqual(z.read("xl/strings.xml").decode("utf-8").count("<si>"), 3)

    def test_template_as_its_own_output_is_replaced(self):
        template = self.rich_template()
        lines, _ = fill(template, template, [("QELD", "A2", "in place")])
        self.assertEqual(lines, ["ok", "save: ok"])
        self.assertEqual(openpyxl.load_workbook(template)["QELD"]["A2"].value, "in place")
        self.assertEqual(sorted(os.listdir(self.dir)), ["t.xlsx"])

    def test_saves_only_under_workbook_extensions_and_path_lengths(self):
        template = self.rich_template()
        for name in ("out.XLSX", "out.xltm"):
            lines, _ = fill(template, self.path(name), [("QELD", "A2", "v")])
            self.assertEqual(lines[-1], "save: ok", name)
            self.assertEqual(openpyxl.load_workbook(self.path(name))["QELD"]["A2"].value, "v")
        for name in ("out.xls", "out.csv", "out"):
            lines, _ = fill(template, self.path(name), [("QELD", "A2", "v")])
            self.assertEqual(lines[-1], "save: unsupported workbook file format", name)
            self.assertFalse(os.path.exists(self.path(name)), name)
        base = self.path("")
        for length, ok in ((207, True), (208, False)):
            target = base + "p" * (length - len(base) - 5) + ".xlsx"
            self.assertEqual(len(target.encode()), length)
            lines, _ = fill(template, target, [])
            self.assertEqual(lines[-1], "save: ok" if ok else "save: file path length exceeds maximum limit")
            self.assertEqual(os.path.exists(target), ok)

    def test_refuses_old_format_and_text_templates(self):
        with open(self.path("old.xlsx"), "wb") as f:
            f.write(bytes.fromhex("D0CF11E0A1B11AE1") + bytes(504))
        with open(self.path("text.xlsx"), "w") as f:
            f.write("a\tb\n1\t2\n")
        for name in ("old.xlsx", "text.xlsx", "missing.xlsx"):
            lines, status = fill(self.path(name), self.path("out.xlsx"), [("QELD", "A2", "x")])
            self.assertEqual((lines, status), (["open: failed"], 3), name)
            self.assertFalse(os.path.exists(self.path("out.xlsx")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("tool")
    args, rest = parser.parse_known_args()
    TOOL.extend(shlex.split(args.runner.replace(";", " ")) + [args.tool])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
