#!/usr/bin/env python3
"""Times Tavelorn against cat and pr on the benchmark sources.

Usage: bench.py RUSAGE_RUN BINARY OUT_DIR [--runs N] [--big MB] [--small MB]

Every source of sources.py is listed by Tavelorn (answers on standard input,
console redirected to /dev/null, listing to a disk file), copied by `cat FILE
> OUT` and paginated by `pr -l 66 FILE > OUT`; the large listing source is
also listed with the console on a pseudo-terminal. All these commands run
once per round, in the same order, for N rounds (A B C A B C ...), so that a
change in machine load or disk writeback hits them alike; each figure is the
median of its N runs. Peak memory is the program's own max RSS, reported by
the small rusage_run helper (a child of python would inherit python's
high-water mark). The figures are printed beside their aims; a missed aim
never fails the run, only a run of Tavelorn that fails does.
"""
import argparse
import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import termios
import time

import sources

AIM_TIMES_FASTER_THAN_PR = 5
AIM_TIMES_CAT = 2.5
AIM_MEMORY_GROWTH_KIB = 1024
AIM_PTY_RATIO = 1.2


def log(text=""):
    print(text, flush=True)


class Run:
    """What rusage_run reported of one run, and the bytes read from a pty."""

    def __init__(self, report, pty_bytes=0):
        with open(report) as f:
            wall, user, system, rss, code = f.read().split()
        self.wall = float(wall)
        self.cpu = float(user) + float(system)
        self.rss_kib = int(rss)
        self.code = int(code)
        self.pty_bytes = pty_bytes


def remove(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def fresh(output, run):
    """Runs a command that writes output, with no old output there."""
    remove(output)
    return run()


def run_redirected(runner, argv, cwd, stdin_path, stdout_path):
    report = os.path.join(cwd, "rusage.txt")
    remove(report)
    with open(stdin_path, "rb") as fin, open(stdout_path, "wb") as fout:
        subprocess.run([runner, report] + argv, cwd=cwd, stdin=fin, stdout=fout,
                       stderr=subprocess.DEVNULL, check=True)
    return Run(report)


def run_on_pty(runner, argv, cwd, stdin_path, timeout=600):
    """Standard output and error on an 80 x 25 pseudo-terminal whose master
    side is read and thrown away all along; standard input from a file."""
    report = os.path.join(cwd, "rusage.txt")
    remove(report)
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    with open(stdin_path, "rb") as fin:
        proc = subprocess.Popen([runner, report] + argv, cwd=cwd, stdin=fin, stdout=slave,
                                stderr=slave, close_fds=True)
    os.close(slave)
    deadline = time.monotonic() + timeout
    total = 0
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 1.0)
        if not ready:
            continue
        try:
            data = os.read(master, 1 << 16)
        except OSError:  # EIO: the last holder of the slave side is gone
            break
        if not data:
            break
        total += len(data)
    else:
        proc.kill()
    proc.wait()
    os.close(master)
    return Run(report, total)


class Source:
    """One benchmark source and the commands run on it."""

    def __init__(self, runner, binary, out_dir, path, with_pty=False):
        self.name = os.path.basename(path)
        self.size = os.path.getsize(path)
        stem = os.path.splitext(self.name)[0]
        self.listing = os.path.join(out_dir, stem + ".LST")
        self.answers = os.path.join(out_dir, stem + ".ANS")
        with open(self.answers, "w") as f:
            f.write(f"{self.name}\n{stem}.LST\n")
        copy = os.path.join(out_dir, stem + ".CAT")
        paged = os.path.join(out_dir, stem + ".PR")
        self.commands = {
            "tavelorn": lambda: self.listed(lambda: run_redirected(
                runner, [binary], out_dir, self.answers, os.devnull)),
            "cat": lambda: fresh(copy, lambda: run_redirected(
                runner, ["cat", path], out_dir, os.devnull, copy)),
            "pr": lambda: fresh(paged, lambda: run_redirected(
                runner, ["pr", "-l", "66", path], out_dir, os.devnull, paged)),
        }
        if with_pty:
            self.commands["pty"] = lambda: self.listed(
                lambda: run_on_pty(runner, [binary], out_dir, self.answers))
        self.runs = {command: [] for command in self.commands}
        self.listing_sizes = set()

    def listed(self, run):
        result = fresh(self.listing, run)
        self.listing_sizes.add(os.path.getsize(self.listing) if os.path.exists(self.listing) else 0)
        return result

    def median(self, command):
        return statistics.median(r.wall for r in self.runs[command])

    def max_rss(self):
        return max(r.rss_kib for r in self.runs["tavelorn"])

    def problems(self):
        found = []
        for command in self.commands:
            codes = sorted({r.code for r in self.runs[command]})
            if codes != [0]:
                found.append(f"{self.name}: {command} exit status {codes}")
        if 0 in self.listing_sizes or len(self.listing_sizes) > 1:
            found.append(f"{self.name}: listing sizes {sorted(self.listing_sizes)}")
        return found


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("runner", help="the rusage_run helper")
    parser.add_argument("binary")
    parser.add_argument("out_dir")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--big", type=int, default=50)
    parser.add_argument("--small", type=int, default=5)
    args = parser.parse_args()

    runner = os.path.abspath(args.runner)
    binary = os.path.abspath(args.binary)
    out_dir = os.path.abspath(args.out_dir)
    os.makedirs(out_dir, exist_ok=True)
    runs = max(1, args.runs)
    paths = [sources.generate(out_dir, *s) for s in sources.benchmark_sources(args.big, args.small)]
    order = [Source(runner, binary, out_dir, p, with_pty=i == 0) for i, p in enumerate(paths)]
    listing, _, plain_small, plain_big = order
    schedule = [(s, c) for s in order for c in s.commands]
    log(f"{runs} rounds of: " + ", ".join(f"{c} {s.name}" for s, c in schedule))
    for round_number in range(runs):
        for source, command in schedule:
            source.runs[command].append(source.commands[command]())
        log(f"  round {round_number + 1} done")
    return report(order, listing, plain_small, plain_big, runs)


def report(order, listing, plain_small, plain_big, runs):
    log()
    log("=" * 96)
    log(f"Medians of {runs} interleaved rounds; MB = 10^6 bytes of source; t = Tavelorn's time "
        "(console on /dev/null)")
    log("-" * 96)
    log(f"{'source':<14} {'MB':>6} {'t s':>7} {'MB/s':>7} {'cat s':>7} {'pr s':>7} "
        f"{'t / cat':>8} {'pr / t':>7} {'max RSS KiB':>12}")
    for s in order:
        t, c, p = s.median("tavelorn"), s.median("cat"), s.median("pr")
        log(f"{s.name:<14} {s.size / 1e6:>6.1f} {t:>7.3f} {s.size / 1e6 / t:>7.1f} {c:>7.3f} "
            f"{p:>7.3f} {t / c:>8.2f} {p / t:>7.2f} {s.max_rss():>12}")
    on_pty, redirected = listing.median("pty"), listing.median("tavelorn")
    pty_cpu = statistics.median(r.cpu for r in listing.runs["pty"])
    cpu = statistics.median(r.cpu for r in listing.runs["tavelorn"])
    pty_bytes = statistics.median(r.pty_bytes for r in listing.runs["pty"])
    log(f"{listing.name} with the console on a pseudo-terminal: {on_pty:.3f} s "
        f"(CPU {pty_cpu:.3f} s, {pty_bytes:.0f} bytes to the terminal) against {redirected:.3f} s "
        f"(CPU {cpu:.3f} s) redirected")
    log("-" * 96)
    pr_factor = listing.median("pr") / redirected
    cat_factor = redirected / listing.median("cat")
    growth = plain_big.max_rss() - plain_small.max_rss()
    pty_ratio = on_pty / redirected
    log(f"{'aim':<64} {'figure':>16}  verdict")
    for text, figure, ok in [
        (f"{listing.name}: at least {AIM_TIMES_FASTER_THAN_PR} times faster than pr",
         f"{pr_factor:.2f} times", pr_factor >= AIM_TIMES_FASTER_THAN_PR),
        (f"{listing.name}: within {AIM_TIMES_CAT} times cat's time",
         f"{cat_factor:.2f} times", cat_factor <= AIM_TIMES_CAT),
        (f"peak memory from {plain_small.name} to {plain_big.name} within 1 MiB",
         f"{growth:+d} KiB", abs(growth) <= AIM_MEMORY_GROWTH_KIB),
        (f"{listing.name}: pseudo-terminal run under {AIM_PTY_RATIO} times redirected",
         f"{pty_ratio:.2f} times", pty_ratio < AIM_PTY_RATIO),
    ]:
        log(f"{text:<64} {figure:>16}  {verdict(ok)}")
    log("=" * 96)
    problems = [p for s in order for p in s.problems()]
    for p in problems:
        log(f"PROBLEM: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
