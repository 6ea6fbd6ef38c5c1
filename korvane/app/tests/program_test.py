#!/usr/bin/python3
"""End-to-end runs of the template filler: every way out of its run, its
option errors and help, checked byte for byte on standard output, standard
error and both streams together, with the exit statuses; and one filled
template read back with openpyxl.

Usage: program_test.py --runner RUNNER PROGRAM [unittest options]
RUNNER is empty natively, or the Wine runner and its prefix (a CMake list).
"""
import argparse
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import openpyxl

PROGRAM = None
RUNNER = []
STARTER = None  # Windows builds: the tool that starts a program with a given command line

TEMPLATE = "QELD_template_to_txt.xlsx"
LIST = ("  -i string\n"
        "    \tQELD text file to read from\n"
        "  -o string\n"
        "    \tNew QELD template file XLSX to be written to\n"
        "  -t string\n"
        "    \tQELD template file to be read from (default \"QELD_template_to_txt.xlsx\")\n"
        "  -y\tOverwrite output file\n").encode()
FATAL = re.compile(rb"\A\d{4}/\d\d/\d\d \d\d:\d\d:\d\d (.*)\n\Z")


def under_wine():
    return bool(RUNNER)


def shown_name(program):
    """The program name as the program sees it: natively the path it was
    started by; under Wine the Windows form of the full path."""
    if under_wine():
        return "Z:" + os.path.abspath(program).replace("/", "\\")
    return program


def usage_out(program):
    return ("Fill QELD text file data and save to a new QELD template file\n"
            "Usage: %s -i <input> [-o output] [-y]\n" % shown_name(program)).encode()


def heading(program):
    return ("Usage of %s:\n" % shown_name(program)).encode()


def make_template(path, cells=None, sheet="QELD"):
    book = openpyxl.Workbook()
    book.active.title = sheet
    for ref, value in (cells or {}).items():
        book.active[ref] = value
    notes = book.create_sheet("Notes")
    notes["A1"] = "kept"
    book.save(path)


def write_input(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-16-le"))


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class Run:
    def __init__(self, status, out, err, both):
        self.status, self.out, self.err, self.both = status, out, err, both


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="korvane-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def start(self, command, stdout, stderr):
        # The streams go to files, not pipes: under Wine, processes that
        # outlive the program (the Wine server) would hold a pipe open.
        return subprocess.run(command, cwd=self.dir, stdin=subprocess.DEVNULL,
                              stdout=stdout, stderr=stderr, timeout=120).returncode

    def run_program(self, *args, program=None):
        """Runs twice: once with the streams apart, once with both into one
        file, and checks that both runs agree."""
        command = RUNNER + [program or PROGRAM] + list(args)
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = self.start(command, out, err)
            out.seek(0)
            err.seek(0)
            apart = (status, out.read(), err.read())
        with tempfile.TemporaryFile() as both:
            status = self.start(command, both, both)
            both.seek(0)
            together = (status, both.read())
        self.assertEqual(apart[0], together[0])
        return Run(apart[0], apart[1], apart[2], together[1])

    def run_once(self, *args):
        """A single run with the streams apart, for runs that change files."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = self.start(RUNNER + [PROGRAM] + list(args), out, err)
            out.seek(0)
            err.seek(0)
            return Run(status, out.read(), err.read(), None)

    def files(self):
        return sorted(os.listdir(self.dir))

    def assert_usage(self, run, program=None):
        program = program or PROGRAM
        self.assertEqual(run.status, 0)
        self.assertEqual(run.out, usage_out(program))
        self.assertEqual(run.err, LIST)
        self.assertEqual(run.both, usage_out(program) + LIST)


class WithoutInput(ProgramTest):
    def test_no_arguments_shows_usage_and_writes_nothing(self):
        make_template(self.path(TEMPLATE))
        self.assert_usage(self.run_program())
        self.assertEqual(self.files(), [TEMPLATE])

    def test_no_template_only_says_so(self):
        for args in ([], ["-i", "in.txt"]):
            run = self.run_program(*args)
            self.assertEqual((run.status, run.out, run.err), (0, b"Open template error.\n", b""))
        self.assertEqual(self.files(), [])

    def test_output_options_without_input_and_plain_argument_take_the_usage_path(self):
        make_template(self.path(TEMPLATE))
        write_input(self.path("in.txt"), "h\na\n")
        for args in (["-o", "out.xlsx"], ["-y"], ["-o", "out.xlsx", "-y"], ["in.txt"],
                     ["-i="], ["-y", "false", "-i", "in.txt"], ["--", "-i", "in.txt"]):
            with self.subTest(args=args):
                self.assert_usage(self.run_program(*args))
        self.assertEqual(self.files(), [TEMPLATE, "in.txt"])

    def test_template_named_by_option(self):
        make_template(self.path("other.xlsx"))
        self.assert_usage(self.run_program("-t", "other.xlsx"))
        run = self.run_program("-t", "missing.xlsx")
        self.assertEqual(run.out, b"Open template error.\n")

    def test_program_path_with_blanks_is_shown_whole(self):
        folder = self.path("dir with blanks")
        os.mkdir(folder)
        copy = os.path.join(folder, os.path.basename(PROGRAM))
        shutil.copy(PROGRAM, copy)
        make_template(self.path(TEMPLATE))
        self.assert_usage(self.run_program(program=copy), program=copy)


class Options(ProgramTest):
    ERRORS = [
        (["-x"], "flag provided but not defined: -x"),
        (["-x=1"], "flag provided but not defined: -x"),
        (["--long"], "flag provided but not defined: -long"),
        (["-I", "in.txt"], "flag provided but not defined: -I"),
        (["-HELP"], "flag provided but not defined: -HELP"),
        (["-i a.txt"], "flag provided but not defined: -i a.txt"),
        (["-x", "-h"], "flag provided but not defined: -x"),
        (["-=x"], "bad flag syntax: -=x"),
        (["--=x"], "bad flag syntax: --=x"),
        (["-="], "bad flag syntax: -="),
        (["---h"], "bad flag syntax: ---h"),
        (["-i"], "flag needs an argument: -i"),
        (["-o", "out.xlsx", "-t"], "flag needs an argument: -t"),
        (["-y=yes"], "invalid boolean value \"yes\" for -y: parse error"),
        (["-y="], "invalid boolean value \"\" for -y: parse error"),
        (["-y=a\tb\\"], "invalid boolean value \"a\\tb\\\\\" for -y: parse error"),
        (["-i", "in.txt", "-y=TRUE1"], "invalid boolean value \"TRUE1\" for -y: parse error"),
        # Words that the command line must carry through its quoting.
        (["-y=a\"b"], "invalid boolean value \"a\\\"b\" for -y: parse error"),
        (["-y=a b\\"], "invalid boolean value \"a b\\\\\" for -y: parse error"),
        (["-y=\\\\\""], "invalid boolean value \"\\\\\\\\\\\"\" for -y: parse error"),
        (["-y=a  \"b c\"\\\\"],
         "invalid boolean value \"a  \\\"b c\\\"\\\\\\\\\" for -y: parse error"),
    ]

    def test_option_errors(self):
        # No template here: parsing ends the run before anything is opened.
        for args, line in self.ERRORS:
            with self.subTest(args=args):
                run = self.run_program(*args)
                expected = line.encode() + b"\n" + heading(PROGRAM) + LIST
                self.assertEqual((run.status, run.out, run.err), (2, b"", expected))
                self.assertEqual(run.both, expected)
        self.assertEqual(self.files(), [])

    def test_help_requests(self):
        for args in (["-h"], ["-help"], ["--h"], ["--help"], ["-h=1"], ["-help="],
                     ["-i", "in.txt", "-h"]):
            with self.subTest(args=args):
                run = self.run_program(*args)
                self.assertEqual((run.status, run.out, run.err),
                                 (0, b"", heading(PROGRAM) + LIST))
        self.assertEqual(self.files(), [])


class Guard(ProgramTest):
    def setUp(self):
        super().setUp()
        make_template(self.path(TEMPLATE))
        write_input(self.path("in.txt"), "h\r\nv\r\n")

    def assert_refused(self, run, name):
        self.assertEqual((run.status, run.out, run.err),
                         (0, ("%s already exists. -y to overwrite." % name).encode(), b""))

    def test_existing_file_is_kept(self):
        with open(self.path("out.xlsx"), "wb") as f:
            f.write(b"old")
        self.assert_refused(self.run_program("-i", "in.txt", "-o", "out.xlsx"), "out.xlsx")
        self.assertEqual(read_bytes(self.path("out.xlsx")), b"old")

    def test_derived_name_is_guarded_before_the_input_is_opened(self):
        with open(self.path("missing.xlsx"), "wb") as f:
            f.write(b"old")
        self.assert_refused(self.run_program("-i", "missing.txt"), "missing.xlsx")

    def test_directory_is_present(self):
        os.mkdir(self.path("out.xlsx"))
        self.assert_refused(self.run_program("-i", "in.txt", "-o", "out.xlsx"), "out.xlsx")
        run = self.run_once("-i", "in.txt", "-o", "out.xlsx", "-y")
        self.assertEqual(run.status, 0)
        self.assertTrue(run.out.startswith(b"2 rows processed.\nSave error. err:"), run.out)
        self.assertFalse(run.out.endswith(b"\n"))
        self.assertTrue(os.path.isdir(self.path("out.xlsx")))

    def test_missing_folder_passes_the_guard_and_fails_the_save(self):
        run = self.run_once("-i", "in.txt", "-o", os.path.join("nodir", "out.xlsx"))
        self.assertEqual(run.status, 0)
        self.assertTrue(run.out.startswith(b"2 rows processed.\nSave error. err:"), run.out)
        self.assertFalse(run.out.endswith(b"\n"))
        self.assertEqual(self.files(), [TEMPLATE, "in.txt"])

    def test_template_as_output(self):
        before = read_bytes(self.path(TEMPLATE))
        self.assert_refused(self.run_program("-i", "in.txt", "-o", TEMPLATE), TEMPLATE)
        self.assertEqual(read_bytes(self.path(TEMPLATE)), before)
        run = self.run_once("-i", "in.txt", "-o", TEMPLATE, "-y")
        self.assertEqual((run.status, run.out, run.err), (0, b"2 rows processed.\n", b""))
        self.assertEqual(openpyxl.load_workbook(self.path(TEMPLATE))["QELD"]["A2"].value, "v")


class Input(ProgramTest):
    def setUp(self):
        super().setUp()
        make_template(self.path(TEMPLATE), {"A2": "template A2"})

    def test_input_that_does_not_exist(self):
        run = self.run_program("-i", "missing.txt")
        self.assertEqual((run.status, run.out, run.err), (0, b"Open input file error.\n", b""))
        self.assertEqual(self.files(), [TEMPLATE])

    def test_empty_and_header_only_inputs_save_the_template_unchanged(self):
        for text, count in (("", 0), ("A\tB\tC\n", 1), ("\n\nA\tB\n\n", 1)):
            with self.subTest(text=text):
                write_input(self.path("in.txt"), text)
                run = self.run_once("-i", "in.txt", "-y")
                self.assertEqual((run.status, run.out, run.err),
                                 (0, b"%d rows processed.\n" % count, b""))
                sheet = openpyxl.load_workbook(self.path("in.xlsx"))["QELD"]
                self.assertEqual(sheet["A2"].value, "template A2")
                self.assertIsNone(sheet["A1"].value)

    def test_malformed_record_midway_ends_with_the_fatal_line(self):
        write_input(self.path("in.txt"), "h1\th2\nok\tfine\na\tb\"c\nnever\n")
        run = self.run_program("-i", "in.txt")
        self.assertEqual((run.status, run.out), (1, b""))
        match = FATAL.match(run.err)
        self.assertIsNotNone(match, run.err)
        self.assertEqual(match.group(1), b"parse error on line 3, column 4: bare \" in non-quoted-field")
        self.assertEqual(self.files(), [TEMPLATE, "in.txt"])

    def test_unsupported_output_extension_after_every_record(self):
        write_input(self.path("in.txt"), "h\na\nb\n")
        run = self.run_program("-i", "in.txt", "-o", "out.txt")
        self.assertEqual((run.status, run.out, run.err),
                         (0, b"3 rows processed.\nSave error. err:unsupported workbook file format", b""))
        self.assertEqual(self.files(), [TEMPLATE, "in.txt"])

    def test_fields_beyond_the_last_column_are_dropped_silently(self):
        write_input(self.path("in.txt"), "h\n" + "\t" * 16383 + "last\tbeyond\nnext\n")
        run = self.run_program("-i", "in.txt", "-o", "out.xlsx", "-y")
        self.assertEqual((run.status, run.out, run.err), (0, b"3 rows processed.\n", b""))
        sheet = openpyxl.load_workbook(self.path("out.xlsx"))["QELD"]
        self.assertEqual((sheet["XFD2"].value, sheet["A3"].value), ("last", "next"))

    def test_derived_output_names(self):
        os.mkdir(self.path("sub.d"))
        names = [("data.old.txt", "data.old.xlsx"), ("noext", "noext.xlsx"),
                 (os.path.join("sub.d", "data"), os.path.join("sub.d", "data.xlsx")),
                 ("d\u00e9j\u00e0 \u0436\u20ac.txt", "d\u00e9j\u00e0 \u0436\u20ac.xlsx")]
        if under_wine():
            names.append(("sub.d\\in.txt", os.path.join("sub.d", "in.xlsx")))
        else:
            # Windows drops a trailing dot of a file name, so only here can
            # an input be named so.
            names.append(("ends.", "ends.xlsx"))
        for given, derived in names:
            with self.subTest(given=given):
                write_input(self.path(given.replace("\\", os.sep)), "h\nvalue\n")
                run = self.run_once("-i", given)
                self.assertEqual((run.status, run.out, run.err), (0, b"2 rows processed.\n", b""))
                sheet = openpyxl.load_workbook(self.path(derived))["QELD"]
                self.assertEqual(sheet["A2"].value, "value")


class ClosedStreams(ProgramTest):
    """A windowless start whose streams lead nowhere: the texts are lost,
    the exit statuses stay."""

    def run_closed(self, *args):
        if STARTER:
            # No standard handles at all, as a start from the desktop gives.
            command = RUNNER + [STARTER, "--no-streams", PROGRAM, " ".join(["k"] + list(args))]
        else:
            command = ["sh", "-c", 'exec "$@" >&- 2>&-', "sh", PROGRAM] + list(args)
        return subprocess.run(command, cwd=self.dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=120).returncode

    def test_statuses_without_streams(self):
        make_template(self.path(TEMPLATE))
        write_input(self.path("bad.txt"), "h\n\"open\n")
        write_input(self.path("good.txt"), "h\nv\n")
        for args, status in ((["-x"], 2), (["-h"], 0), ([], 0), (["-i", "bad.txt"], 1),
                             (["-i", "good.txt"], 0)):
            with self.subTest(args=args):
                self.assertEqual(self.run_closed(*args), status)
        self.assertEqual(openpyxl.load_workbook(self.path("good.xlsx"))["QELD"]["A2"].value, "v")


class CommandLine(ProgramTest):
    """Windows builds: the program split its command line itself, so it is
    started here with command lines that no argument list gives."""

    def setUp(self):
        if not STARTER:
            self.skipTest("no command-line starter in this build")
        super().setUp()

    def start_with(self, command_line):
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = self.start(RUNNER + [STARTER, PROGRAM, command_line], out, err)
            out.seek(0)
            err.seek(0)
            return Run(status, out.read(), err.read(), None)

    def test_blank_command_line_names_the_program_by_its_full_path(self):
        make_template(self.path(TEMPLATE))
        run = self.start_with(" \t ")
        self.assertEqual((run.status, run.out, run.err), (0, usage_out(PROGRAM), LIST))

    def test_program_name_is_the_first_word_as_split(self):
        run = self.start_with('"C:\\my dir\\k.exe" -h')
        self.assertEqual((run.status, run.out, run.err),
                         (0, b"", b"Usage of C:\\my dir\\k.exe:\n" + LIST))

    def test_doubled_quote_inside_quotes_ends_the_quoting(self):
        run = self.start_with('k -y="a""b c"')
        self.assertEqual((run.status, run.out), (2, b""))
        self.assertEqual(run.err, b'invalid boolean value "a\\"b" for -y: parse error\n'
                         b"Usage of k:\n" + LIST)

    def test_backslashes_before_a_quote(self):
        run = self.start_with('k "-y=\\\\\\"x\\\\"')
        self.assertEqual(run.status, 2)
        self.assertEqual(run.err, b'invalid boolean value "\\\\\\"x\\\\" for -y: parse error\n'
                         b"Usage of k:\n" + LIST)


class Fill(ProgramTest):
    def test_fills_the_sheet_from_the_records(self):
        make_template(self.path("base.xlsx"),
                      {"A1": "Title", "B3": "keep me", "C3": "keep too", "D2": 42})
        rows = ["ID\tName\tNote\tNum",
                "1\tAlice\t\t",
                "",
                "2\t\t\t  ",
                "=A1\t123\tTRUE\t1.5E3",
                "\"quoted\tfield\"\t\"two\nlines\"\t\u00e9\u20ac\U0001F600",
                "\t\t",
                "x" + "\tc" * 27]
        write_input(self.path("data.txt"), "\r\n".join(rows) + "\r\n")
        run = self.run_program("-t", "base.xlsx", "-i", "data.txt", "-o", "filled.xlsx")
        self.assertEqual((run.status, run.out, run.err), (0, b"7 rows processed.\n", b""))
        self.assertEqual(self.files(), ["base.xlsx", "data.txt", "filled.xlsx"])

        book = openpyxl.load_workbook(self.path("filled.xlsx"))
        self.assertEqual(book.sheetnames, ["QELD", "Notes"])
        self.assertEqual(book["Notes"]["A1"].value, "kept")
        sheet = book["QELD"]
        expected = {
            "A1": "Title",            # the header is not written
            "A2": "1", "B2": "Alice", "C2": None, "D2": 42,  # empty fields keep the template
            "A3": "2", "B3": "keep me", "C3": "keep too", "D3": "  ",
            "A4": "=A1", "B4": "123", "C4": "TRUE", "D4": "1.5E3",
            "A5": "quoted\tfield", "B5": "two\nlines", "C5": "\u00e9\u20ac\U0001F600",
            "A6": None,
            "A7": "x", "AB7": "c", "AC7": None,
        }
        for ref, value in expected.items():
            with self.subTest(cell=ref):
                self.assertEqual(sheet[ref].value, value)
        for ref in ("A2", "A4", "B4", "C4", "D4"):
            self.assertEqual(sheet[ref].data_type, "s", ref)
        # A streaming reader trusts the sheet's declared used range.
        streamed = openpyxl.load_workbook(self.path("filled.xlsx"), read_only=True)["QELD"]
        self.assertEqual((streamed.max_row, streamed.max_column), (7, 28))
        self.assertEqual([row[0].value for row in streamed.iter_rows()],
                         ["Title", "1", "2", "=A1", "quoted\tfield", None, "x"])
        # The template itself is untouched.
        self.assertEqual(openpyxl.load_workbook(self.path("base.xlsx"))["QELD"]["A2"].value, None)


class Hostile(ProgramTest):
    """Files shaped to break the program: each run ends as the program's
    own ways out allow, never with a crash."""

    def setUp(self):
        super().setUp()
        make_template(self.path(TEMPLATE))
        write_input(self.path("in.txt"), "h\nfilled\n")

    def damaged_template(self, path):
        """A template whose sheet's compressed data has one byte changed
        behind intact headers."""
        make_template(path)
        with zipfile.ZipFile(path) as z:
            info = z.getinfo("xl/worksheets/sheet1.xml")
        data = bytearray(read_bytes(path))
        name_length, extra_length = struct.unpack_from("<HH", data, info.header_offset + 26)
        start = info.header_offset + 30 + name_length + extra_length
        data[start + info.compress_size // 2] ^= 0x55
        with open(path, "wb") as f:
            f.write(bytes(data))

    def test_damaged_template_is_refused_and_leaves_nothing(self):
        self.damaged_template(self.path("damaged.xlsx"))
        run = self.run_program("-t", "damaged.xlsx", "-i", "in.txt", "-o", "out.xlsx")
        self.assertEqual((run.status, run.out, run.err), (0, b"Open template error.\n", b""))
        self.assertEqual(self.files(), [TEMPLATE, "damaged.xlsx", "in.txt"])

    def test_markup_nested_deeper_than_a_stack_holds(self):
        depth = 100000
        deep = "<x>" * depth + "</x>" * depth
        sheet = ('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                 '<sheetData><row r="3"><c r="A3" t="inlineStr"><is><t>kept</t></is>'
                 '<extLst>%s</extLst></c></row></sheetData><extLst>%s</extLst></worksheet>' % (deep, deep))
        with zipfile.ZipFile(self.path(TEMPLATE)) as z:
            parts = {i.filename: z.read(i) for i in z.infolist()}
        parts["xl/worksheets/sheet1.xml"] = sheet.encode()
        with zipfile.ZipFile(self.path(TEMPLATE), "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in parts.items():
                z.writestr(name, data)
        run = self.run_once("-i", "in.txt", "-o", "out.xlsx")
        self.assertEqual((run.status, run.out, run.err), (0, b"2 rows processed.\n", b""))
        with zipfile.ZipFile(self.path("out.xlsx")) as z:
            written = z.read("xl/worksheets/sheet1.xml").decode()
        self.assertEqual(written.count("<x"), 2 * depth)
        self.assertIn('<c r="A2" t="s"><v>', written)

    def test_field_longer_than_a_cell_holds(self):
        write_input(self.path("in.txt"), "h\n" + "\u20ac" * 3000000 + "\tnext\n")
        run = self.run_once("-i", "in.txt", "-o", "out.xlsx")
        self.assertEqual((run.status, run.out, run.err), (0, b"2 rows processed.\n", b""))
        sheet = openpyxl.load_workbook(self.path("out.xlsx"))["QELD"]
        self.assertEqual((sheet["A2"].value, sheet["B2"].value), ("\u20ac" * 10922, "next"))

    def test_output_name_that_is_a_symbolic_link_keeps_the_link(self):
        os.mkdir(self.path("real"))
        with open(self.path("real", "book.xlsx"), "wb") as f:
            f.write(b"old")
        os.symlink(os.path.join("real", "book.xlsx"), self.path("out.xlsx"))
        run = self.run_once("-i", "in.txt", "-o", "out.xlsx", "-y")
        self.assertEqual((run.status, run.out, run.err), (0, b"2 rows processed.\n", b""))
        self.assertTrue(os.path.islink(self.path("out.xlsx")))
        self.assertEqual(os.readlink(self.path("out.xlsx")), os.path.join("real", "book.xlsx"))
        self.assertEqual(openpyxl.load_workbook(self.path("real", "book.xlsx"))["QELD"]["A2"].value,
                         "filled")
        self.assertEqual(sorted(os.listdir(self.path("real"))), ["book.xlsx"])

    def test_output_link_to_a_device_writes_into_the_device(self):
        os.symlink("/dev/null", self.path("out.xlsx"))
        run = self.run_once("-i", "in.txt", "-o", "out.xlsx", "-y")
        self.assertEqual((run.status, run.out, run.err), (0, b"2 rows processed.\n", b""))
        self.assertTrue(os.path.islink(self.path("out.xlsx")))
        self.assertEqual(os.readlink(self.path("out.xlsx")), "/dev/null")
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/null").st_mode))
        self.assertEqual(self.files(), [TEMPLATE, "in.txt", "out.xlsx"])


def main():
    global PROGRAM, RUNNER, STARTER
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("--starter", default="")
    parser.add_argument("program")
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    RUNNER = [part for part in args.runner.split(";") if part]
    STARTER = os.path.abspath(args.starter) if args.starter else None
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
