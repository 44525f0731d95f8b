#!/usr/bin/env python3
"""Times Tavelorn against cat and pr on generated BASIC sources.

Usage: bench.py RUSAGE_RUN BINARY OUT_DIR [--runs N] [--sizes MB,MB]

For each size the same source is listed by Tavelorn (answers on standard
input, console on /dev/null, listing to a disk file), copied by `cat FILE >
OUT` and paginated by `pr -l 66 FILE > OUT`, each N times; the best time of
each counts. The largest size is also listed with the console on a
pseudo-terminal, in the same rounds. Peak memory is each program's own max
RSS, taken by the small rusage_run helper (a child of python inherits
python's high-water mark). The figures are reported against their aims; a
missed aim does not fail the run.
"""
import argparse
import fcntl
import hashlib
import os
import pty
import select
import struct
import subprocess
import sys
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "gen_basic.py")
SEED = 1989


def log(text):
    print(text, flush=True)


def generator_stamp(size):
    with open(GENERATOR, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    return f"{digest} {size} {SEED}\n"


def ensure_source(out_dir, mb):
    """The source of about MB megabytes, made again only when the generator changed."""
    size = mb * 1_000_000
    name = f"BIG{mb}.BAS"
    path = os.path.join(out_dir, name)
    stamp_path = path + ".stamp"
    stamp = generator_stamp(size)
    try:
        with open(stamp_path) as f:
            if f.read() == stamp and os.path.getsize(path) > 0:
                return name
    except OSError:
        pass
    log(f"generating {name} ({mb} MB)...")
    subprocess.run([sys.executable, GENERATOR, str(size), path, str(SEED)], check=True)
    with open(stamp_path, "w") as f:
        f.write(stamp)
    return name


class Usage:
    """What rusage_run reported of one run."""

    def __init__(self, line):
        wall, user, system, rss, code = line.split()
        self.wall = float(wall)
        self.ru_utime = float(user)
        self.ru_stime = float(system)
        self.ru_maxrss = int(rss)
        self.code = int(code)


def read_report(path):
    with open(path) as f:
        return Usage(f.read())


def remove(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def run_redirected(runner, argv, cwd, stdin_path, stdout_path, stderr_path):
    """Runs argv once under rusage_run; returns (seconds, exit code, usage)."""
    report = os.path.join(cwd, "rusage.txt")
    with open(stdin_path, "rb") as fin, open(stdout_path, "wb") as fout, \
            open(stderr_path, "wb") as ferr:
        subprocess.run([runner, report] + argv, cwd=cwd, stdin=fin, stdout=fout, stderr=ferr,
                       check=True)
    usage = read_report(report)
    return usage.wall, usage.code, usage


def run_on_pty(runner, argv, cwd, stdin_path, transcript_limit=4096, timeout=600):
    """Runs argv with standard output and error on a pseudo-terminal whose
    master side is read and discarded all along; standard input is the
    answers file. Returns (seconds, exit code, rusage, bytes read, tail)."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    total = 0
    tail = b""
    report = os.path.join(cwd, "rusage.txt")
    remove(report)
    with open(stdin_path, "rb") as fin:
        start = time.perf_counter()
        proc = subprocess.Popen([runner, report] + argv, cwd=cwd, stdin=fin, stdout=slave,
                                stderr=slave, close_fds=True)
    os.close(slave)
    deadline = start + timeout
    while True:
        ready, _, _ = select.select([master], [], [], 1.0)
        if ready:
            try:
                data = os.read(master, 1 << 16)
            except OSError:  # EIO: the last holder of the slave side is gone
                break
            if not data:
                break
            total += len(data)
            tail = (tail + data)[-transcript_limit:]
        if time.perf_counter() > deadline:
            proc.kill()
            break
    proc.wait()
    os.close(master)
    if not os.path.exists(report):
        return time.perf_counter() - start, -1, None, total, tail
    usage = read_report(report)
    return usage.wall, usage.code, usage, total, tail


def mb_per_s(size, seconds):
    return size / 1e6 / seconds if seconds > 0 else float("inf")


def check_listing(path):
    """A few sanity facts of a listing: size, and whether the index page is there."""
    size = os.path.getsize(path) if os.path.exists(path) else 0
    has_index = False
    if size:
        with open(path, "rb") as f:
            f.seek(max(0, size - 4_000_000))
            has_index = b"Subroutine Index Listing" in f.read()
    return size, has_index


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("runner", help="the rusage_run helper")
    parser.add_argument("binary")
    parser.add_argument("out_dir")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="5,50")
    args = parser.parse_args()

    runner = os.path.abspath(args.runner)
    binary = os.path.abspath(args.binary)
    out_dir = os.path.abspath(args.out_dir)
    os.makedirs(out_dir, exist_ok=True)
    sizes = [int(s) for s in args.sizes.split(",")]
    runs = max(1, args.runs)

    rows = {}
    problems = []
    pty_runs = []
    for mb in sizes:
        name = ensure_source(out_dir, mb)
        src = os.path.join(out_dir, name)
        size = os.path.getsize(src)
        listing = f"BIG{mb}.LST"
        answers = os.path.join(out_dir, f"ANS{mb}.TXT")
        with open(answers, "w") as f:
            f.write(f"{name}\n{listing}\n")
        err = os.path.join(out_dir, f"tav{mb}.err")
        lst_path = os.path.join(out_dir, listing)
        cat_out = os.path.join(out_dir, f"cat{mb}.out")
        pr_out = os.path.join(out_dir, f"pr{mb}.out")

        def tav():
            remove(lst_path)
            return run_redirected(runner, [binary], out_dir, answers, os.devnull, err)

        def cat():
            remove(cat_out)
            return run_redirected(runner, ["cat", src], out_dir, os.devnull, cat_out, os.devnull)

        def pr():
            remove(pr_out)
            return run_redirected(runner, ["pr", "-l", "66", src], out_dir, os.devnull, pr_out, os.devnull)

        def on_pty():
            remove(lst_path)
            result = run_on_pty(runner, [binary], out_dir, answers)
            return result + (check_listing(lst_path)[0],)

        with_pty = mb == max(sizes)
        log(f"{name}: {size} bytes, {runs} runs each of tavelorn, cat, pr"
            + (", and tavelorn with the console on a pseudo-terminal" if with_pty else ""))
        # Interleave the commands so that a change in machine load (or disk
        # writeback) hits all alike.
        t_runs, c_runs, p_runs = [], [], []
        for _ in range(runs):
            if with_pty:
                pty_runs.append(on_pty())
            t_runs.append(tav())
            c_runs.append(cat())
            p_runs.append(pr())
        t = min(t_runs, key=lambda r: r[0])
        c = min(c_runs, key=lambda r: r[0])
        p = min(p_runs, key=lambda r: r[0])
        codes = {r[1] for r in t_runs}
        lst_size, has_index = check_listing(lst_path)
        if codes != {0}:
            problems.append(f"tavelorn exit status {sorted(codes)} at {mb} MB (see {err})")
        if lst_size == 0:
            problems.append(f"tavelorn wrote no listing at {mb} MB")
        elif not has_index:
            problems.append(f"listing at {mb} MB has no index page")
        rss_kib = max(r[2].ru_maxrss for r in t_runs)
        rows[mb] = dict(size=size, tav=t[0], cat=c[0], pr=p[0], rss=rss_kib,
                        user=t[2].ru_utime, sys=t[2].ru_stime, listing=lst_size)
        log(f"  tavelorn {t[0]:.3f} s (user {t[2].ru_utime:.3f}, sys {t[2].ru_stime:.3f}), "
            f"cat {c[0]:.3f} s, pr {p[0]:.3f} s, tavelorn max RSS {rss_kib} KiB, "
            f"listing {lst_size} bytes")

    big = max(sizes)
    pty_best = min(pty_runs, key=lambda r: r[0])
    if {r[1] for r in pty_runs} != {0}:
        problems.append(f"tavelorn on a pty exit status {sorted({r[1] for r in pty_runs})}; "
                        f"last output: {pty_best[4][-300:]!r}")
    pty_size = pty_best[5]
    if pty_size != rows[big]["listing"]:
        problems.append(f"listing on a pty is {pty_size} bytes, redirected {rows[big]['listing']}")
    log(f"  {big} MB on a pty: best {pty_best[0]:.3f} s, console bytes read from the pty "
        f"{pty_best[3]}")

    # Summary.
    valid = not problems

    def verdict(ok):
        if not valid:
            return "not judged (see PROBLEM)"
        return "met" if ok else "MISSED"

    def aim(text, figure, ok):
        log(f"{text:<56} {figure:>16}  {verdict(ok)}")

    log("")
    log("=" * 84)
    log(f"Summary: best of {runs}; MB = 10^6 bytes of source; t = Tavelorn's time")
    log("-" * 84)
    log(f"{'source':>8} {'Tavelorn MB/s':>14} {'cat MB/s':>10} {'pr MB/s':>10} "
        f"{'t / cat':>8} {'t / pr':>8} {'Tavelorn max RSS':>18}")
    for mb in sizes:
        r = rows[mb]
        log(f"{mb:>5} MB {mb_per_s(r['size'], r['tav']):>14.1f} {mb_per_s(r['size'], r['cat']):>10.1f} "
            f"{mb_per_s(r['size'], r['pr']):>10.1f} {r['tav'] / r['cat']:>8.2f} "
            f"{r['tav'] / r['pr']:>8.3f} {r['rss']:>14} KiB")
    big_tav = rows[big]["tav"]
    pty_ratio = pty_best[0] / big_tav
    log(f"{big:>5} MB on a pseudo-terminal: {pty_best[0]:.3f} s "
        f"({mb_per_s(rows[big]['size'], pty_best[0]):.1f} MB/s) vs {big_tav:.3f} s redirected")
    if pty_best[2] is not None:
        pty_cpu = pty_best[2].ru_utime + pty_best[2].ru_stime
        big_cpu = rows[big]["user"] + rows[big]["sys"]
        log(f"{'':>8} CPU time (user + sys) {pty_cpu:.3f} s vs {big_cpu:.3f} s: "
            f"{pty_cpu / big_cpu:.2f} times")
    log("-" * 84)
    log(f"{'aim':<56} {'figure':>16}  verdict")
    for mb in sizes:
        r = rows[mb]
        ratio = r["tav"] / r["pr"]
        aim(f"{mb} MB: at least 4 times faster than pr", f"{1 / ratio:.2f} times", ratio <= 0.25)
        ratio = r["tav"] / r["cat"]
        aim(f"{mb} MB: within 3 times cat's time", f"{ratio:.2f} times", ratio <= 3)
    small, large = min(sizes), max(sizes)
    if small != large:
        a, b = rows[small]["rss"], rows[large]["rss"]
        ok = abs(b - a) <= max(512, a // 10)
        aim(f"peak memory the same at {small} and {large} MB (512 KiB or 10%)", f"{a} / {b} KiB", ok)
    aim(f"{big} MB: pseudo-terminal run under 1.2 times redirected", f"{pty_ratio:.2f} times",
        pty_ratio < 1.2)
    log("=" * 84)
    for p in problems:
        log(f"PROBLEM: {p}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
