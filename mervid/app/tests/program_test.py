#!/usr/bin/python3
"""End-to-end runs of the upgrade launcher: the built program is copied into
a fresh folder with its files and started there (natively, or under Wine),
keys fed on standard input; its output, exit status and files are checked.

Usage: program_test.py --runner RUNNER PROGRAM [unittest options]
RUNNER is empty natively, or the Wine runner and its prefix (a CMake list).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
RUNNER = []

COMPLETED = b"3,Upgrade Completed\r\n"
KEY_PROMPT = b"Press any key to continue..."


class Outcome:
    def __init__(self, status, out, err):
        self.status, self.out, self.err = status, out, err


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="mervid-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.program = os.path.join(self.dir, os.path.basename(PROGRAM))
        shutil.copy2(PROGRAM, self.program)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def settings(self, app=b"APP", log=b"history.txt", lines=6):
        values = [app, b"PROG.EXE", b"three", b"four", log, b""][:lines]
        self.write("mervid.ini", b"".join(v + b"\r\n" for v in values))
        self.upgrade_files()

    def upgrade_files(self):
        """The program file (last written 2024-01-01), its replacement
        (2024-02-01) and an upgrade script that puts it in place."""
        self.write("PROG.EXE", b"old program")
        os.utime(self.path("PROG.EXE"), (1704067200, 1704067200))
        self.write("NEW.EXE", b"new program")
        os.utime(self.path("NEW.EXE"), (1706745600, 1706745600))
        if RUNNER:  # a batch file for the Windows command interpreter
            self.write("mervid.bat", b'@echo off\r\ncopy /y "%~dp0NEW.EXE" "%~dp0PROG.EXE" >nul\r\n')
        else:
            self.write("mervid.bat", b'cp -p "$(dirname "$0")/NEW.EXE" "$(dirname "$0")/PROG.EXE"\n')

    def run_program(self, keys=b"", args=(), cwd=None, timeout=120):
        # The streams go to files, not pipes: under Wine, processes that
        # outlive the program (the Wine server) would hold a pipe open.
        with tempfile.TemporaryFile() as keys_in, tempfile.TemporaryFile() as out, \
                tempfile.TemporaryFile() as err:
            keys_in.write(keys)
            keys_in.seek(0)
            status = subprocess.run(RUNNER + [self.program] + list(args), cwd=cwd or self.dir,
                                    stdin=keys_in, stdout=out, stderr=err,
                                    timeout=timeout).returncode
            out.seek(0)
            err.seek(0)
            return Outcome(status, out.read(), err.read())


class Settings(ProgramTest):
    def test_missing_settings_show_the_message_and_end_after_a_key(self):
        self.write("uprocess.log", b"2")
        run = self.run_program(keys=b"x")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.out, b"\nError : mervid.ini not found\n" + KEY_PROMPT)
        self.assertEqual(self.read("uprocess.log"), b"2")

    def test_five_lines_raise_the_index_error_and_quit_gives_status_1(self):
        self.settings(lines=5)
        self.write("uprocess.log", b"2")
        run = self.run_program(keys=b"q")
        self.assertEqual(run.status, 1)
        self.assertIn(b"\nError BASE/1132  Bound error: array access\n[Quit]", run.out)
        self.assertNotIn(b"Upgrading", run.out)
        self.assertRegex(run.err, rb"\A\r\nError BASE/1132  Bound error: array access\r\n"
                                  rb"Called from read_settings\(\d+\)  \r\n"
                                  rb"Called from MAIN\(\d+\)  \r\n\Z")
        self.assertEqual(self.read("uprocess.log"), b"2")

    def test_settings_are_read_from_the_programs_folder_whatever_the_working_directory(self):
        self.settings()
        self.write("uprocess.log", b"3")
        elsewhere = tempfile.mkdtemp(prefix="mervid-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        run = self.run_program(keys=b"x", cwd=elsewhere)
        self.assertEqual(run.status, 0)
        self.assertIn(b" Upgrade Already Completed", run.out)


class State(ProgramTest):
    def test_completed_state_ends_after_a_key_and_arguments_change_nothing(self):
        self.settings()
        self.write("uprocess.log", b"3,Upgrade Completed\r\n")
        self.write("history.txt", b"old\r\n")
        expected = (b"\nAPP Upgrade\n\n\n\n Upgrading\n 10%\n Upgrade Already Completed\n"
                    + KEY_PROMPT)
        for args in ((), ("-y", "mervid.ini", "--help")):
            run = self.run_program(keys=b"x", args=args)
            self.assertEqual(run.status, 0)
            self.assertEqual(run.out, expected)
        self.assertEqual(self.read("uprocess.log"), COMPLETED)
        self.assertEqual(self.read("history.txt"), b"old\r\n")

    def test_empty_state_file_raises_the_index_error(self):
        self.settings()
        self.write("uprocess.log", b"")
        run = self.run_program(keys=b"q")
        self.assertEqual(run.status, 1)
        self.assertIn(b"Error BASE/1132  Bound error: array access", run.out)
        self.assertRegex(run.err, rb"Called from read_state\(\d+\)  \r\n"
                                  rb"Called from wait_for_start\(\d+\)  \r\n"
                                  rb"Called from MAIN\(\d+\)  \r\n\Z")


class Run(ProgramTest):
    def test_start_state_leads_to_the_completion_records_after_twenty_seconds(self):
        self.settings(app=b"My App")
        self.write("uprocess.log", b"2,start\r\n")
        self.write("history.txt", b"old")
        run = self.run_program(keys=b"x")
        self.assertEqual(run.status, 0)
        self.assertTrue(run.out.endswith(
            b"\n Start Upgrading ...\n 30%\n 50%\n100%\n\n My App Upgrade completed\n\n"
            b" Please close this upgrading programme \n and then Re-start the My App\n"
            + KEY_PROMPT), run.out)
        self.assertEqual(self.read("uprocess.log"), COMPLETED)
        self.assertRegex(self.read("history.txt"),
                         rb"\AoldMy App Upgrade completed at \d{8} \d\d:\d\d:\d\d\r\n\Z")
        self.assertEqual(self.read("PROG.EXE"), b"new program")
        backups = [name for name in os.listdir(self.dir) if re.fullmatch(r"PROG_\d{8}\.EXE", name)]
        self.assertEqual(len(backups), 1, os.listdir(self.dir))
        self.assertEqual(self.read(backups[0]), b"old program")


    def test_script_that_changes_nothing_leads_to_the_retry_prompt_and_esc_ends_it(self):
        self.settings(app=b"My App")
        self.write("mervid.bat", b"@echo off\r\n" if RUNNER else b"true\n")
        self.write("uprocess.log", b"2\r\n")
        self.write("history.txt", b"old")
        run = self.run_program(keys=b"\x1b")
        self.assertEqual(run.status, 0)
        self.assertTrue(run.out.endswith(
            b"\n Start Upgrading ...\n 30%\n 50%\n\n"
            b" Warnning : CANNOT Upgrade the Programme, May have some other user using the system.\n"
            b"\n Please inform ALL other user(s) exit the system !\n"
            b" Press any key to re-try or Press Esc to abort upgrade."), run.out)
        self.assertEqual(self.read("uprocess.log"), b"2\r\n")
        self.assertEqual(self.read("history.txt"), b"old")
        self.assertEqual(self.read("PROG.EXE"), b"old program")


def main():
    global PROGRAM, RUNNER
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("program")
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    RUNNER = [part for part in args.runner.split(";") if part]
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
