#!/usr/bin/python3
"""Fills templates through fill_tool and reads templates and outputs with
openpyxl and with LibreOffice: irregular sheets (cells in another row than
their reference names, rows and cells twice, elements that sheetData does not
know), whose outputs hold what both readers see in the template with the
written cells added; a merged range whose reference names its bottom-right
cell first, which openpyxl does not read; and the workbooks that LibreOffice
saved, which open and fill like any other; and a workbook whose parts are
deflated in many blocks."""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fill_openpyxl_test as fill_test  # noqa: E402
from fill_openpyxl_test import build_template, fill, sheet  # noqa: E402


def text(ref, value):
    return f'<c r="{ref}" t="inlineStr"><is><t>{value}</t></is></c>'


# name, the rows of the template, the writes, what both readers show in the
# template; the output shows that with the writes.
CASES = [
    ("cell_in_another_row",
     '<row r="2">' + text("A2", "a2") + text("B3", "b3 in row 2") + '</row><row r="3">' + text("A3", "a3") + "</row>",
     {"B4": "new"}, {"A2": "a2", "A3": "a3", "B3": "b3 in row 2"}),
    ("one_place_in_three_rows",
     '<row r="2">' + text("B3", "first") + '</row><row r="3">' + text("B3", "second") + '</row><row r="4">' +
     text("B3", "third") + "</row>",
     {"C3": "new"}, {"B3": "third"}),
    ("two_rows_of_one_number",
     '<row r="2" ht="30" customHeight="1">' + text("A2", "a2 first") + text("C2", "c2") + '</row><row r="3">' +
     text("A3", "a3") + '</row><row r="2">' + text("A2", "a2 second") + text("B2", "b2") + "</row>",
     {"D2": "new", "B3": "new"}, {"A2": "a2 second", "B2": "b2", "C2": "c2", "A3": "a3"}),
    ("two_cells_of_one_reference",
     '<row r="2">' + text("A2", "first") + text("A2", "second") + '<c t="inlineStr"><is><t>b2</t></is></c></row>',
     {"C2": "new"}, {"A2": "second", "B2": "b2"}),
    ("unknown_elements",
     '<foo/><row r="2">' + text("A2", "a2") + '</row><x:bar xmlns:x="urn:x" y="1"/><row r="4">' + text("A4", "a4") +
     "</row><baz/>",
     {"A3": "new", "A5": "new"}, {"A2": "a2", "A4": "a4"}),
    ("rows_and_cells_out_of_order",
     '<row r="4">' + text("C4", "c4") + text("A4", "a4") + '</row><row r="2">' + text("B2", "b2") + "</row>",
     {"A2": "new", "B4": "new"}, {"B2": "b2", "A4": "a4", "C4": "c4"}),
]


# A merged range whose reference names its bottom-right corner first, and
# the cells written into it: the last one stands in the top-left cell.
MERGE_NAMED_BOTTOM_RIGHT_FIRST = ("F3:E2", ["F3", "E2", "F2", "E3"])


def openpyxl_cells(path):
    ws = openpyxl.load_workbook(path)["QELD"]
    return {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}


class LibreOfficeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="korvane_irregular_")
        cls.outputs = {}
        for name, rows, writes, _ in CASES:
            template = os.path.join(cls.dir, f"{name}_template.xlsx")
            build_template(template, [("QELD", sheet(rows))])
            output = os.path.join(cls.dir, f"{name}_output.xlsx")
            lines, status = fill(template, output, [("QELD", ref, value) for ref, value in writes.items()])
            cls.outputs[name] = (template, output, lines, status)
        merge, refs = MERGE_NAMED_BOTTOM_RIGHT_FIRST
        template = os.path.join(cls.dir, "merge_template.xlsx")
        build_template(template, [("QELD", sheet("", f'<mergeCells count="1"><mergeCell ref="{merge}"/></mergeCells>'))])
        output = os.path.join(cls.dir, "merge_output.xlsx")
        lines, status = fill(template, output, [("QELD", ref, "v" + ref) for ref in refs])
        cls.outputs["merge"] = (template, output, lines, status)
        # Parts of more than a megabyte, whose deflate streams are made of
        # many blocks compressed on threads.
        template = os.path.join(cls.dir, "large_template.xlsx")
        build_template(template, [("QELD", sheet(""))])
        cls.large = {"%s%d" % ("ABCDEFGHIJKL"[col], row): "text %d/%d \u00e9" % (row, col)
                     for row in range(2, 3002) for col in range(12)}
        output = os.path.join(cls.dir, "large_output.xlsx")
        lines, status = fill(template, output, [("QELD", ref, value) for ref, value in cls.large.items()])
        cls.outputs["large"] = (template, output, lines, status)
        # LibreOffice reads every workbook once and saves what it read as a
        # plain workbook of its own, which openpyxl then reads.
        cls.libreoffice_dir = os.path.join(cls.dir, "libreoffice")
        profile = "file://" + os.path.join(cls.dir, "profile")
        books = [path for template, output, _, _ in cls.outputs.values() for path in (template, output)
                 if os.path.exists(path)]
        subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore",
                        "--convert-to", "xlsx", "--outdir", cls.libreoffice_dir] + books,
                       capture_output=True, timeout=300, check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def libreoffice_cells(self, path):
        return openpyxl_cells(os.path.join(self.libreoffice_dir, os.path.basename(path)))

    def test_outputs_hold_what_readers_see_in_the_template_and_the_writes(self):
        for name, _, writes, seen in CASES:
            with self.subTest(name):
                template, output, lines, status = self.outputs[name]
                self.assertEqual((lines, status), (["ok"] * len(writes) + ["save: ok"], 0))
                self.assertEqual(openpyxl_cells(template), seen)
                self.assertEqual(self.libreoffice_cells(template), seen)
                filled = dict(seen, **writes)
                self.assertEqual(openpyxl_cells(output), filled)
                self.assertEqual(self.libreoffice_cells(output), filled)

    def test_merged_range_named_bottom_right_first_shows_the_last_field_in_its_top_left_cell(self):
        _, output, lines, status = self.outputs["merge"]
        self.assertEqual((lines, status), (["ok"] * 4 + ["save: ok"], 0))
        ws = openpyxl.load_workbook(os.path.join(self.libreoffice_dir, os.path.basename(output)))["QELD"]
        self.assertEqual([str(r) for r in ws.merged_cells.ranges], ["E2:F3"])
        self.assertEqual(openpyxl_cells(os.path.join(self.libreoffice_dir, os.path.basename(output))), {"E2": "vE3"})

    def test_parts_deflated_in_many_blocks_read_whole(self):
        _, output, lines, status = self.outputs["large"]
        self.assertEqual((lines[-1], status), ("save: ok", 0))
        self.assertEqual(self.libreoffice_cells(output), self.large)

    def test_two_rows_of_one_number_keep_the_first_ones_height(self):
        _, output, _, _ = self.outputs["two_rows_of_one_number"]
        for path in (output, os.path.join(self.libreoffice_dir, os.path.basename(output))):
            self.assertEqual(openpyxl.load_workbook(path)["QELD"].row_dimensions[2].height, 30, path)

    def test_workbooks_that_libreoffice_saved_open_and_fill(self):
        for name, _, _, seen in CASES:
            with self.subTest(name):
                template, _, _, _ = self.outputs[name]
                saved = os.path.join(self.libreoffice_dir, os.path.basename(template))
                output = os.path.join(self.dir, f"{name}_refilled.xlsx")
                lines, status = fill(saved, output, [("QELD", "Z9", "refilled")])
                self.assertEqual((lines, status), (["ok", "save: ok"], 0))
                self.assertEqual(openpyxl_cells(output), dict(seen, Z9="refilled"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("tool")
    args, rest = parser.parse_known_args()
    fill_test.TOOL.extend(shlex.split(args.runner.replace(";", " ")) + [args.tool])
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
