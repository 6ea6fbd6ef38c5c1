#!/usr/bin/python3
"""The built mervid.exe as a user runs it: copied into a fresh folder with its
files, started under Wine on an X display, looked at through its window and
driven by keys and clicks; judged by its window, its files, its standard
error and its exit status.

Usage (under scripts/with-xvfb):
  window_program_test.py --wine-run SCRIPT --prefix PREFIX --probe PROBE
                         --shots DIR PROGRAM [unittest options]
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "console", "tests"))
from window_harness import Harness  # noqa: E402

H = None
PROGRAM = None
TITLE = "Zelmar Upgrade v1.05"
PLAIN_TITLE = "mervid"          # the program's file name without its extension
CELL = (7, 14)                  # "Courier New" 14 under Wine (Liberation Mono)
PLAIN_CELL = (10, 16)           # "Courier New" 16 by 10
GREY, BLACK, WHITE = "#c6c6c6", "#000000", "#ffffff"
CYAN, RED, BLUE = "#008585", "#850000", "#000085"
COMPLETED = b"3,Upgrade Completed\r\n"
BOUND_ERROR = rb"\A\r\nError BASE/1132  Bound error: array access\r\n(Called from \w+\(\d+\)  \r\n)+\Z"


def cell(client, row, column, size=CELL):
    """The screen pixel in the middle of a cell."""
    return (client[0] + column * size[0] + size[0] // 2, client[1] + row * size[1] + size[1] // 2)


def text_end(picture, client, row):
    """The last column of a row of the grid whose cell holds anything but
    the grey background (a character, the cursor, a coloured field); None
    for an empty row."""
    top = client[1] + row * CELL[1]
    for column in range(80, -1, -1):
        if picture.colours_in(client[0] + column * CELL[0], top, CELL[0], CELL[1]) != {GREY}:
            return column
    return None


class ProgramWindowTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="mervid-program-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.program = os.path.join(self.dir, "mervid.exe")
        shutil.copy2(PROGRAM, self.program)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def settings(self, app=b"APP", lines=6):
        values = [app, b"PROG.EXE", b"three", b"four", b"", b""][:lines]
        self.write("mervid.ini", b"".join(v + b"\r\n" for v in values))

    def start(self, desktop=None):
        run = H.start(self.program, cwd=self.dir, desktop=desktop)
        self.addCleanup(run.kill)
        return run

    def shot(self, name, expected):
        picture, wrong = H.wait_for_pixels("program-%s-%s" % (self.id().split(".")[-1], name),
                                           expected)
        self.assertEqual(wrong, {}, "pixels that differ in %s" % name)
        return picture

    def test_completed_state_window_and_a_key(self):
        self.settings()
        self.write("uprocess.log", b"3")
        run = self.start()
        window = H.window(TITLE)
        facts = H.info(TITLE)
        self.assertEqual(facts["frame"][:2], (100, 160))
        self.assertEqual(facts["client"][2:], (81 * CELL[0], 26 * CELL[1]))
        self.assertEqual((facts["sizing_border"], facts["maximize_box"]), ((0,), (0,)))
        children = {(c["class"].lower(), c["box"], c["text"]) for c in facts["child"]}
        self.assertIn(("static", (10, 10, 330, 20), "APP Upgrade"), children)
        self.assertIn(("button", (350, 10, 40, 25), "Exit"), children)
        client = facts["client"][:2]
        divider_y = client[1] + 3 * CELL[1] + CELL[1] // 2
        # " Upgrading" on row 4, " 10%" on row 5, then the state's line and
        # the key prompt; the grid grey, the label cyan, the divider raised.
        self.shot("set-up", {
            cell(client, 20, 40): GREY,
            (client[0] + 300, client[1] + 20): CYAN,
            (client[0] + 100, divider_y): WHITE,
            (client[0] + 100, divider_y + 1): BLACK,
        })
        H.keys(window, "x")
        self.assertEqual(run.finish(), (0, b"", b""))
        self.assertEqual(self.read("uprocess.log"), b"3")

    def test_missing_settings_plain_window_and_a_key(self):
        self.write("uprocess.log", b"2")
        run = self.start()
        window = H.window(PLAIN_TITLE)
        facts = H.info(PLAIN_TITLE)
        self.assertEqual(facts["client"][2:], (800, 400))
        self.assertEqual((facts["sizing_border"], facts["maximize_box"]), ((1,), (1,)))
        client = facts["client"][:2]
        picture = H.screenshot("program-plain")
        self.assertEqual(picture.colour(client[0] + 700, client[1] + 300), BLACK)
        self.assertIn(GREY, picture.colours_in(client[0], client[1] + 16, 280, 32))
        # Its close request does not end the key wait.
        H.probe_command("close", PLAIN_TITLE)
        time.sleep(1.5)
        self.assertTrue(run.running())
        H.keys(window, "k")
        self.assertEqual(run.finish(), (0, b"", b""))
        self.assertEqual(self.read("uprocess.log"), b"2")

    def test_short_settings_alert_quit_by_key(self):
        self.settings(lines=5)
        self.write("uprocess.log", b"2")
        run = self.start()
        window = H.window(PLAIN_TITLE)
        client = H.info(PLAIN_TITLE)["client"][:2]
        # In the plain window's 25 by 80 cells: the box at row 10, column
        # 17, " Quit " on row 13 from column 37, lit in blue.
        self.shot("alert", {cell(client, 13, 37, PLAIN_CELL): BLUE,
                            cell(client, 12, 20, PLAIN_CELL): RED,
                            cell(client, 9, 20, PLAIN_CELL): BLACK})
        H.keys(window, "Right", "q")
        status, out, err = run.finish()
        self.assertEqual(status, 1)
        self.assertRegex(err, BOUND_ERROR)
        self.assertEqual(self.read("uprocess.log"), b"2")

    def test_empty_state_file_alert_in_the_set_up_window(self):
        self.settings()
        self.write("uprocess.log", b"")
        run = self.start()
        window = H.window(TITLE)
        client = H.info(TITLE)["client"][:2]
        self.shot("alert", {cell(client, 13, 37): BLUE, cell(client, 12, 20): RED,
                            cell(client, 20, 40): GREY})
        H.keys(window, "Escape")
        self.shot("again", {cell(client, 13, 37): BLUE})
        H.keys(window, "Return")
        status, out, err = run.finish()
        self.assertEqual(status, 1)
        self.assertRegex(err, BOUND_ERROR)

    def test_exit_during_the_pause_acts_at_the_next_waiting_line(self):
        self.settings()
        self.write("uprocess.log", b"1")
        run = self.start()
        # Not the probe: a program that sleeps answers no message.
        client = H.geometry(H.window(TITLE))[:2]
        self.shot("waiting", {cell(client, 20, 40): GREY})
        shown = time.monotonic()
        H.click(client[0] + 370, client[1] + 22)
        time.sleep(3)
        self.assertTrue(run.running(), "the click acted during the pause")
        status, out, err = run.finish()
        # The first " Waiting ..." came before the window was seen; the next
        # one, ten seconds after it, ends the launcher.
        self.assertGreater(time.monotonic() - shown, 7)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(self.read("uprocess.log"), b"1")

    def test_close_box_in_a_virtual_desktop(self):
        self.settings()
        self.write("uprocess.log", b"3")
        outside = self.start()
        H.window(TITLE)
        facts = H.info(TITLE)
        H.probe_command("close", TITLE)
        self.assertEqual(outside.finish()[0], 0)

        run = self.start(desktop="mervid-program")
        desktop = H.geometry(H.window("mervid-program - Wine desktop"))
        frame = (desktop[0] + facts["frame"][0], desktop[1] + facts["frame"][1])
        client = (frame[0] + facts["client"][0] - facts["frame"][0],
                  frame[1] + facts["client"][1] - facts["frame"][1])
        self.shot("desktop", {cell(client, 20, 40): GREY})
        H.click(frame[0] + facts["close_box"][0], frame[1] + facts["close_box"][1])
        self.assertEqual(run.finish(), (0, b"", b""))

    def test_start_state_runs_to_the_completion_records(self):
        self.settings()
        self.write("uprocess.log", b"2")
        # A program file and a script that replaces it with a newer one.
        self.write("PROG.EXE", b"old program")
        os.utime(os.path.join(self.dir, "PROG.EXE"), (1577836800, 1577836800))
        self.write("NEW.EXE", b"new program")
        self.write("mervid.bat", b"@copy /y NEW.EXE PROG.EXE >nul\r\n")
        run = self.start()
        window = H.window(TITLE)
        # Twenty seconds after " Start Upgrading ...": the closing lines and
        # the key prompt; the state file then holds the completion.
        deadline = time.monotonic() + 60
        while self.read("uprocess.log") != COMPLETED and time.monotonic() < deadline:
            time.sleep(0.5)
        self.assertEqual(self.read("uprocess.log"), COMPLETED)
        time.sleep(1)
        H.keys(window, "space")
        self.assertEqual(run.finish(), (0, b"", b""))

    def wait_for_rows(self, name, client, ends, timeout=60):
        """Takes screenshots until each row of `ends` ends in its column (a
        set of columns where the cursor may stand after the text)."""
        deadline = time.monotonic() + timeout
        while True:
            picture = H.screenshot("program-%s-%s" % (self.id().split(".")[-1], name))
            found = {row: text_end(picture, client, row) for row in ends}
            wrong = {row: column for row, column in found.items()
                     if column not in (ends[row] if isinstance(ends[row], set) else {ends[row]})}
            if not wrong or time.monotonic() > deadline:
                self.assertEqual(wrong, {}, "rows that end elsewhere in %s" % name)
                return picture
            time.sleep(0.5)

    def test_whole_upgrade_in_a_folder_with_blanks_parentheses_and_ampersand(self):
        # The launcher stands in "Zelmar Files (x86) & Co"; were its script's
        # path split, or stripped of its quotes, "Zelmar.bat" would run.
        parent = self.dir
        self.write("Zelmar.bat", b'@echo decoy>"%~dp0decoy.txt"\r\n')
        self.dir = os.path.join(parent, "Zelmar Files (x86) & Co")
        os.mkdir(self.dir)
        self.program = os.path.join(self.dir, "mervid.exe")
        shutil.copy2(PROGRAM, self.program)
        self.write("mervid.ini",
                   b"My App\r\nPROG.EXE\r\nthree\r\nfour\r\nhistory.txt\r\ndone.txt\r\n")
        self.write("uprocess.log", b"2\r\n")
        self.write("history.txt", b"")
        self.write("PROG.EXE", b"old program")
        os.utime(os.path.join(self.dir, "PROG.EXE"), (1577836800, 1577836800))
        self.write("NEW.EXE", b"new program")
        # The first run changes nothing; the second puts the new program in
        # place and leaves the check file. What the script prints goes to
        # the launcher's standard output.
        self.write("mervid.bat", b"\r\n".join([
            b"@echo off",
            b"echo upgrade script ran",
            b'if not exist "%~dp0tried.txt" goto first',
            b'copy /y "%~dp0NEW.EXE" "%~dp0PROG.EXE" >nul',
            b'echo done>"%~dp0done.txt"',
            b"goto end",
            b":first",
            b'echo tried>"%~dp0tried.txt"',
            b":end", b""]))
        run = self.start()
        window = H.window(TITLE)
        client = H.geometry(window)[:2]

        # Twenty seconds after " Start Upgrading ...": the backup, the first
        # run, and the retry block, whose warning wraps after 81 columns;
        # the answer field, white on green, right after the prompt.
        picture = self.wait_for_rows("retry", client, {
            4: 9, 5: 3, 6: 19, 7: 3, 8: 3, 9: None, 10: 80, 11: 2, 12: None, 13: 49, 14: 55,
            15: None, 20: None})
        self.assertIn("#008500", picture.colours_in(client[0] + 55 * CELL[0], client[1] + 14 * CELL[1],
                                                    CELL[0], CELL[1]))
        backups = [name for name in os.listdir(self.dir) if re.fullmatch(r"PROG_\d{8}\.EXE", name)]
        self.assertEqual(len(backups), 1, os.listdir(self.dir))
        self.assertEqual(self.read(backups[0]), b"old program")
        self.assertEqual(self.read("uprocess.log"), b"2\r\n")
        self.assertTrue(run.running())

        H.keys(window, "n")
        deadline = time.monotonic() + 60
        while self.read("uprocess.log") != COMPLETED and time.monotonic() < deadline:
            time.sleep(0.5)
        self.assertEqual(self.read("uprocess.log"), COMPLETED)
        self.assertRegex(self.read("history.txt"),
                         rb"\AMy App Upgrade completed at \d{8} \d\d:\d\d:\d\d\r\n\Z")
        self.assertEqual(self.read("PROG.EXE"), b"new program")
        self.assertEqual(self.read(backups[0]), b"old program")
        self.assertFalse(os.path.exists(os.path.join(parent, "decoy.txt")))

        # After the answer the cursor stands on row 24, so the closing lines
        # scroll the grid up by six rows: the prompt with its "N" on row 8,
        # "100%" on row 19 and the key prompt on the last row.
        self.wait_for_rows("closing", client, {
            7: 49, 8: 55, 9: None, 18: None, 19: 3, 20: None, 21: 24, 22: None, 23: 37, 24: 28,
            25: {27, 28}})
        H.keys(window, "space")
        self.assertEqual(run.finish(), (0, b"upgrade script ran\r\nupgrade script ran\r\n", b""))


def tearDownModule():
    H.stop_wine()


def main():
    global H, PROGRAM
    parser = argparse.ArgumentParser()
    for option in ("--wine-run", "--prefix", "--probe", "--shots"):
        parser.add_argument(option, required=True)
    parser.add_argument("program")
    args, rest = parser.parse_known_args()
    H = Harness(args.wine_run, args.prefix, args.probe, args.shots)
    PROGRAM = os.path.abspath(args.program)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
