#!/usr/bin/python3
"""Fill benchmark: the template filler against openpyxl, in one run on one
machine.

Makes a template and UTF-16LE inputs of growing size, runs the template filler
on each and the same fill with openpyxl (bench/openpyxl_fill.py), each run a
process of its own, and prints per input: wall time, processor time and peak
resident memory of both, their ratios, the output's size, the time that zlib
alone takes to deflate the output's XML parts at level 1 on one thread (the
floor) and the size that zlib level 6 makes of them. Ends with the targets and
whether each is met.

Usage: fill_bench.py --korvane PROGRAM [--runner "WINE-RUNNER PREFIX"]
                     [--work FOLDER] [--cases NAME,...] [--repeat N]
                     [--no-openpyxl]
bench/run is the usual way in: it builds the program first.
"""
import argparse
import os
import random
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import make_sample  # noqa: E402  (the sample template serves as the benchmark's)

PYTHON = "/usr/bin/python3"  # Debian's, with python3-openpyxl
TIME = "/usr/bin/time"  # GNU time
INPUT_VERSION = 2  # bump when the generated inputs change

# name, records after the header, fields a record, kind of field
CASES = [
    ("10k", 10_000, 20, "short"),
    ("50k", 50_000, 20, "short"),
    ("200k", 200_000, 20, "short"),
    ("wide", 1, 16_384, "short"),
    ("long", 1_000, 4, "long"),
]
TARGET_CASES = ("50k", "200k")
LONG_FIELD = 30_000

SYLLABLES = [a + b for a in "bdfgklmnprstvz" for b in "aeiou"]  # 70 syllables
WORDS = ["%s%s%s" % (SYLLABLES[i % 70], SYLLABLES[i * 7 % 70], SYLLABLES[i * 13 % 70][: i % 3])
         for i in range(4096)]


def describe(case):
    name, records, fields, kind = case
    if kind == "long":
        return "%s records of %d fields of %s characters" % (f"{records:,}", fields, f"{LONG_FIELD:,}")
    if records == 1:
        return "1 record of %s fields (short distinct texts)" % f"{fields:,}"
    return "%s records of %d fields (short distinct texts)" % (f"{records:,}", fields)


def short_text(row, col):
    """A short text, distinct for each cell, like a code or a name."""
    h = (row * 2654435761 + col * 40503) & 0xFFFFFFFF
    return "%s%s %d.%d" % (SYLLABLES[h % 70].capitalize(), SYLLABLES[(h >> 8) % 70], row, col)


def long_pool(size):
    """Text of words in a fixed pseudo-random order, from which the long
    fields take slices: readable text that compresses as text does."""
    words = random.Random(12345).choices(WORDS, k=size // 6)
    return " ".join(words)[:size]


def write_input(path, case):
    _, records, fields, kind = case
    pool = long_pool(4_000_000) if kind == "long" else ""
    header = "\t".join("Field %d" % k for k in range(min(fields, 26))) + "\r\n"
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-16-le", newline="") as f:
        f.write(header)
        lines = []
        for row in range(2, records + 2):
            if kind == "long":
                cells = []
                for col in range(fields):
                    prefix = "r%d c%d " % (row, col)
                    start = (row * 7919 + col * 104729) % (len(pool) - LONG_FIELD)
                    cells.append(prefix + pool[start:start + LONG_FIELD - len(prefix)])
            else:
                cells = [short_text(row, col) for col in range(fields)]
            lines.append("\t".join(cells))
            if len(lines) >= 1000:
                f.write("\r\n".join(lines) + "\r\n")
                lines = []
        if lines:
            f.write("\r\n".join(lines) + "\r\n")
    os.replace(tmp, path)


def prepare(work, case):
    path = os.path.join(work, "input-%s-v%d.txt" % (case[0], INPUT_VERSION))
    if not os.path.exists(path):
        write_input(path, case)
    return path


class Measure:
    def __init__(self, seconds, cpu_seconds, peak_kib, status, output):
        self.seconds = seconds
        self.cpu_seconds = cpu_seconds
        self.peak_kib = peak_kib
        self.status = status
        self.output = output


def measure(argv, cwd):
    """Runs argv as a process of its own, started through GNU time: the kernel
    counts a process's peak resident set from its fork on, so the fork must
    come from a small process, not from this one. Wall time from the start to
    the end of that process; processor time and the peak from time's report."""
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        status = subprocess.call([TIME, "-q", "-o", report.name, "-f", "%U %S %M"] + argv, cwd=cwd,
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        seconds = time.perf_counter() - start
        user, system, peak = report.read().split()[-3:]
        out.seek(0)
        text = out.read().decode("utf-8", "replace")
    return Measure(seconds, float(user) + float(system), int(peak), status, text)


def best_of(runs):
    """The fastest run: on a machine that others share, the one that they
    disturbed least (the floor below is taken the same way)."""
    return min(runs, key=lambda m: m.seconds)


def analyse(path):
    """Checks the archive and measures the deflate floor and the level-6 size
    of its XML parts."""
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            raise SystemExit("%s: damaged entry %s" % (path, bad))
        parts = [z.read(info) for info in z.infolist()
                 if info.filename.endswith(".xml") or info.filename.endswith(".rels")]
    floors = []
    for _ in range(3):
        start = time.perf_counter()
        for data in parts:
            c = zlib.compressobj(1, zlib.DEFLATED, -15)
            c.compress(data)
            c.flush()
        floors.append(time.perf_counter() - start)
    level6 = 0
    for data in parts:
        c = zlib.compressobj(6, zlib.DEFLATED, -15)
        level6 += len(c.compress(data)) + len(c.flush())
    return min(floors), level6, sum(len(d) for d in parts)


def mb(n):
    return "%.1f MB" % (n / 1e6)


def ratio(a, b):
    if not b:
        return "-"
    r = a / b
    return "1/%.1f" % (1 / r) if 0 < r < 1 else "%.2f" % r


def print_case(case, k, p, floor, level6, xml_size, out_size, peer_size, startup=None):
    print("\n== %s ==" % describe(case))
    row = "  %-26s %14s %14s %10s"
    print(row % ("", "korvane", "openpyxl", "ratio"))
    if p:
        print(row % ("wall time", "%.2f s" % k.seconds, "%.2f s" % p.seconds, ratio(k.seconds, p.seconds)))
        print(row % ("processor time", "%.2f s" % k.cpu_seconds, "%.2f s" % p.cpu_seconds,
                     ratio(k.cpu_seconds, p.cpu_seconds)))
        print(row % ("peak resident memory", mb(k.peak_kib * 1024), mb(p.peak_kib * 1024),
                     ratio(k.peak_kib, p.peak_kib)))
        print(row % ("output", mb(out_size), mb(peer_size), ratio(out_size, peer_size)))
    else:
        print(row % ("wall time", "%.2f s" % k.seconds, "", ""))
        print(row % ("processor time", "%.2f s" % k.cpu_seconds, "", ""))
        print(row % ("peak resident memory", mb(k.peak_kib * 1024), "", ""))
        print(row % ("output", mb(out_size), "", ""))
    print("  XML parts %s; zlib level 1, one thread: %.3f s (korvane %.2f times that);"
          % (mb(xml_size), floor, k.seconds / floor))
    print("  zlib level 6: %s (korvane's output %.3f times that)" % (mb(level6), out_size / level6))
    if startup:
        # Under Wine: what is korvane's own, less what a run that opens nothing costs.
        seconds = k.seconds - startup.seconds
        peak = (k.peak_kib - startup.peak_kib) * 1024
        line = "  less Wine's start-up (%.2f s, %s): %.2f s, %s" % (startup.seconds, mb(startup.peak_kib * 1024),
                                                               seconds, mb(peak))
        if p:
            line += "; %s of openpyxl's time, %s of its memory" % (ratio(seconds, p.seconds),
                                                                  ratio(peak, p.peak_kib * 1024))
        print(line + "; %.2f times the floor" % (seconds / floor))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--korvane", required=True, help="the template filler to measure")
    parser.add_argument("--runner", default="", help="command that runs it (the Wine runner and its prefix)")
    parser.add_argument("--work", default=os.path.join(HERE, "..", "build", "bench"))
    parser.add_argument("--cases", default=",".join(c[0] for c in CASES))
    parser.add_argument("--repeat", type=int, default=5, help="runs of korvane per input (the fastest counts)")
    parser.add_argument("--no-openpyxl", action="store_true", help="measure korvane alone")
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    korvane = shlex.split(args.runner) + [os.path.abspath(args.korvane)]
    template = os.path.join(work, "template.xlsx")
    make_sample.write_template(template)
    wanted = args.cases.split(",")
    cases = [c for c in CASES if c[0] in wanted]

    print("korvane: %s" % " ".join(korvane))
    print("machine: %d processors; %s" % (os.cpu_count(), "under Wine" if args.runner else "native"))
    startup = best_of([measure(korvane + ["-t", "missing.xlsx"], work) for _ in range(3)])
    print("korvane start-up alone (no template): %.3f s, %s" % (startup.seconds, mb(startup.peak_kib * 1024)))

    results = {}
    for case in cases:
        print("\n(preparing %s)" % describe(case), flush=True)
        source = prepare(work, case)
        output = os.path.join(work, "out-korvane-%s.xlsx" % case[0])
        runs = []
        for _ in range(max(1, args.repeat)):
            if os.path.exists(output):
                os.unlink(output)
            m = measure(korvane + ["-i", os.path.basename(source), "-o", os.path.basename(output),
                                   "-t", os.path.basename(template), "-y"], work)
            if m.status != 0 or "rows processed." not in m.output or not os.path.exists(output):
                raise SystemExit("korvane failed (%d): %s" % (m.status, m.output))
            runs.append(m)
        k = best_of(runs)
        p = None
        peer_output = os.path.join(work, "out-openpyxl-%s.xlsx" % case[0])
        if not args.no_openpyxl:
            p = measure([PYTHON, os.path.join(HERE, "openpyxl_fill.py"), template, source, peer_output], work)
            if p.status != 0:
                raise SystemExit("openpyxl failed (%d): %s" % (p.status, p.output))
        floor, level6, xml_size = analyse(output)
        out_size = os.path.getsize(output)
        peer_size = os.path.getsize(peer_output) if p else 0
        print_case(case, k, p, floor, level6, xml_size, out_size, peer_size, startup if args.runner else None)
        results[case[0]] = (k, p, floor, level6, out_size)
        sys.stdout.flush()

    targets = [name for name in TARGET_CASES if name in results]
    if targets:
        print("\n== targets ==")
        for name in targets:
            k, p, floor, level6, out_size = results[name]
            checks = [("korvane / floor <= 2.5", k.seconds / floor, k.seconds / floor <= 2.5),
                      ("output / zlib-6 <= 1.1", out_size / level6, out_size / level6 <= 1.1)]
            if p:
                checks = [("time <= 1/20 of openpyxl's", k.seconds / p.seconds, k.seconds / p.seconds <= 1 / 20),
                          ("memory <= 1/8 of openpyxl's", k.peak_kib / p.peak_kib, k.peak_kib / p.peak_kib <= 1 / 8)
                          ] + checks
            for label, value, ok in checks:
                print("  %-5s %-30s %8s  %s" % (name, label, ratio(value, 1), "met" if ok else "MISSED"))
        if "50k" in results and "200k" in results:
            small, large = results["50k"][0], results["200k"][0]
            growth = large.seconds / small.seconds
            memory = large.peak_kib / small.peak_kib
            print("  50k -> 200k (4 times the records): time %.2f times, memory %.2f times  %s"
                  % (growth, memory, "met" if growth <= 4 and memory <= 4 else "MISSED"))


if __name__ == "__main__":
    main()
