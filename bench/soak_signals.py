#!/usr/bin/env python3
"""Ends runs of Tavelorn at random moments and checks that nothing is lost.

Usage: soak_signals.py TAVELORN OUT_DIR [--runs N] [--size MB] [--seed S]

Lists a generated program of SIZE megabytes (default 3) N times (default
1,000), each run on one of three destinations and ended by one of SIGINT,
SIGTERM and SIGHUP at a random moment between its start and a little past
the time a whole run takes:
  - file: `-o soak.lst`, a file of its own;
  - stdout: `-o -` with standard output redirected to a file;
  - stalled pipe: `-o -` into a pipe that nobody reads until the signal has
    been sent, and that is then read to its end.
Each destination must then hold an exact prefix of the whole listing that
ends at a line end (CR LF), or nothing, and the exit status must be the
signal's: 130, 143 or 129. A run that ends before its signal is sent must
hold the whole listing and exit 0. A run that the signal ends before the
program has taken its signals (the process killed by it) is counted apart;
its destination is checked all the same. Prints the tally by destination and
signal, then every run that lost data or ended with another status, and
exits 1 when there is one.
"""
import argparse
import collections
import os
import random
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "gen_basic.py")
SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
DESTINATIONS = ["file", "stdout", "stalled pipe"]
LINE_END = b"\r\n"


def whole_listing(tavelorn, source, out_dir):
    path = os.path.join(out_dir, "whole.lst")
    started = time.monotonic()
    subprocess.run([tavelorn, "-q", "-o", path, source], check=True)
    took = time.monotonic() - started
    with open(path, "rb") as f:
        return f.read(), took


class Drain(threading.Thread):
    """Reads a pipe to its end once told to start."""

    def __init__(self, fd):
        super().__init__(daemon=True)
        self.fd = fd
        self.go = threading.Event()
        self.data = bytearray()

    def run(self):
        self.go.wait()
        while True:
            chunk = os.read(self.fd, 1 << 16)
            if not chunk:
                break
            self.data += chunk
        os.close(self.fd)


def one_run(tavelorn, source, out_dir, destination, signum, delay):
    """Starts one run, signals it after delay seconds and gives (status,
    bytes the destination holds, whether the signal was sent)."""
    path = os.path.join(out_dir, "soak.lst")
    if os.path.exists(path):
        os.unlink(path)
    drain = None
    stdout = subprocess.DEVNULL
    if destination == "file":
        argv = [tavelorn, "-q", "-o", path, source]
    else:
        argv = [tavelorn, "-q", "-o", "-", source]
        if destination == "stdout":
            stdout = open(path, "wb")
        else:
            read_end, write_end = os.pipe()
            stdout = write_end
            drain = Drain(read_end)
            drain.start()
    process = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.PIPE)
    if destination != "file":
        if drain is None:
            stdout.close()
        else:
            os.close(stdout)
    try:
        process.wait(timeout=delay)
        sent = False
    except subprocess.TimeoutExpired:
        process.send_signal(signum)
        sent = True
    if drain is not None:
        drain.go.set()
    _, errors = process.communicate(timeout=60)
    if drain is not None:
        drain.join(timeout=60)
        held = bytes(drain.data)
    else:
        try:
            with open(path, "rb") as f:
                held = f.read()
        except FileNotFoundError:
            held = b""
    return process.returncode, held, sent, errors


def judge(whole, status, held, sent, signum):
    """What a run's outcome was: 'whole', 'cut', 'killed' or a fault."""
    if not whole.startswith(held):
        return "lost: not a prefix of the whole listing"
    if held and not held.endswith(LINE_END):
        return "lost: does not end at a line end"
    if not sent:
        return "whole" if status == 0 and held == whole else f"ended before its signal with {status}"
    if status == 128 + signum:
        return "cut" if held != whole else "whole"
    if status == -signum:
        return "killed"
    if status == 0 and held == whole:
        return "whole"
    return f"exit status {status}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tavelorn")
    parser.add_argument("out_dir")
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--size", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1989)
    args = parser.parse_args()
    tavelorn = os.path.abspath(args.tavelorn)
    os.makedirs(args.out_dir, exist_ok=True)
    source = os.path.join(args.out_dir, f"SOAK{args.size}.BAS")
    subprocess.run([sys.executable, GENERATOR, str(args.size * 1_000_000), source, "--seed", str(args.seed)],
                   check=True)
    whole, took = whole_listing(tavelorn, source, args.out_dir)
    print(f"{os.path.basename(source)}: whole listing {len(whole):,} bytes in {took * 1000:.1f} ms", flush=True)

    rng = random.Random(args.seed)
    tally = collections.Counter()
    faults = []
    for run in range(args.runs):
        destination = rng.choice(DESTINATIONS)
        signum = rng.choice(SIGNALS)
        delay = rng.uniform(0, took * 1.2)
        status, held, sent, errors = one_run(tavelorn, source, args.out_dir, destination, signum, delay)
        outcome = judge(whole, status, held, sent, signum)
        tally[(destination, signal.Signals(signum).name, outcome)] += 1
        if outcome not in ("whole", "cut", "killed"):
            faults.append(f"run {run}: {destination}, {signal.Signals(signum).name} after {delay * 1000:.1f} ms: "
                          f"{outcome}; {len(held):,} bytes; standard error {errors[:200]!r}")

    print(f"{args.runs} runs:")
    for (destination, name, outcome), count in sorted(tally.items()):
        print(f"  {destination:13} {name:8} {outcome:40} {count:5}")
    for fault in faults:
        print(fault)
    print("nothing lost" if not faults else f"{len(faults)} runs lost data or ended otherwise")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
