#!/usr/bin/env python3
"""Runs the fatal-line probe and checks what it writes and how it ends.

Cases:
  written   stderr holds "YYYY/MM/DD HH:MM:SS x" and an LF, the local time of
            the run; stdout holds only what came before; the status is 1.
  devnull   stderr leads to the null device: the status is still 1.
  closed    stderr is closed: the status is still 1.
"""
import argparse
import datetime
import os
import re
import subprocess
import sys


def run(command, stderr):
    kwargs = {}
    if stderr == "closed":
        kwargs["preexec_fn"] = lambda: os.close(2)
        stderr_arg = None
    elif stderr == "devnull":
        stderr_arg = subprocess.DEVNULL
    else:
        stderr_arg = subprocess.PIPE
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=stderr_arg, timeout=120, **kwargs)


def check_written(command):
    started = datetime.datetime.now().replace(microsecond=0)
    result = run(command, "pipe")
    ended = datetime.datetime.now()
    problems = []
    if result.returncode != 1:
        problems.append(f"exit status {result.returncode}, expected 1")
    if result.stdout != b"before fatal\n":
        problems.append(f"stdout {result.stdout!r}, expected only the line before the fatal line")
    match = re.fullmatch(rb"(\d{4})/(\d{2})/(\d{2}) (\d{2}):(\d{2}):(\d{2}) x\n", result.stderr)
    if not match:
        problems.append(f"stderr {result.stderr!r} is not a fatal line for 'x'")
    else:
        stamp = datetime.datetime(*(int(g) for g in match.groups()))
        if not (started - datetime.timedelta(seconds=1) <= stamp <= ended + datetime.timedelta(seconds=1)):
            problems.append(f"time {stamp} is not the local time of the run ({started} to {ended})")
    return problems


def check_status_only(command, stderr):
    result = run(command, stderr)
    problems = []
    if result.returncode != 1:
        problems.append(f"exit status {result.returncode} with stderr {stderr}, expected 1")
    if result.stdout != b"before fatal\n":
        problems.append(f"stdout {result.stdout!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("--case", required=True, choices=["written", "devnull", "closed"])
    parser.add_argument("probe")
    args = parser.parse_args()
    command = [part for part in args.runner.split(";") if part] + [args.probe]
    if args.case == "written":
        problems = check_written(command)
    else:
        problems = check_status_only(command, args.case)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
