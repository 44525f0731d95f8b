#!/usr/bin/env python3
"""Times Tavelorn against reference commands on the benchmark sources.

Usage: bench.py BUILD_DIR OUT_DIR [--runs N] [--big MB] [--pipe MB]

BUILD_DIR holds tavelorn, the rusage_run helper and device_folder_run (the
program with its printer ports in a folder of the benchmark's own). Each
figure sets two commands side by side, whole processes, both timed in every
round:
  - the 30 KB program against `pr -l 66` (a run this short is mostly
    start-up, so each round runs both several times, in turn);
  - the big program against `cat FILE > OUT` and `pr -l 66 FILE > OUT`;
  - 12 million lines of one letter against 2 million (the cost per line);
  - the program of the pipe size to lpt1: on a printer device, a
    pseudo-terminal read all along, against the same to a disk file, and
    (for reference: what the device costs by itself) that listing copied
    by cat to such a pseudo-terminal;
  - the same program as the source through a FIFO, and on CON from a pipe
    after the answers, against the same from a disk file;
  - the big program with the console on a pseudo-terminal against the
    console redirected;
  - the big program and the 2 million lines against the C loop
    (bench/c_loop.c, built here with the flags it prints), which writes the
    same listing and console bytes, checked byte for byte before any round;
  - the 30 KB program in a folder of 20,000 entries (made once in
    OUT_DIR/FOLDER20K) against the same in OUT_DIR;
  - 1,000 real-size sources (copies of three programs of 20 to 45 KB, made
    once in OUT_DIR/MANY1000) listed into one file by one command line, on
    8 cores against the same on one core, and against `pr -l 66` over them;
  - the big program on 8 cores against the C loop and cat, with its peak
    memory, and on 2 cores against today's program (--today BINARY, a build
    of the commit before the listings across the cores; the figure is
    left out without it).
Runs on a number of cores are pinned there with taskset; the program uses
every core it may run on.
  - the 30 KB program and the program of the pipe size to a PDF file
    (`tavelorn -o OUT.pdf FILE`) against `enscript -p - FILE | ps2pdf -
    OUT.pdf`, where enscript and ps2pdf (Debian's enscript and
    ghostscript) are installed; without them the PDF's own figures are
    printed, and a line says what is missing.
Tavelorn gets its answers on standard input, its console on /dev/null (but
for the last figure), and lists to a disk file (but for the printer). All
commands run once per round (the short ones several times, in turn), in the
same order, for N rounds (A B C A B C ...), so that a change in the
machine's load or in disk writeback hits them alike; each figure is the
median of its runs. Peak memory is the program's
own max RSS on the big program, reported by rusage_run (a child of python
would inherit python's high-water mark). The figures are printed beside their
aims; a missed aim never fails the run, only a command that fails does.
"""
import argparse
import fcntl
import itertools
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import termios
import time
import tty

import sources

SMALL_RUNS_PER_ROUND = 5
AIM_SMALL_PR_RATIO = 1.5    # at most this many times pr's time on 30 KB
AIM_BIG_PR_FACTOR = 3.5     # at least this many times faster than pr
AIM_BIG_CAT_RATIO = 2.5     # within this many times cat's time
AIM_LINES_RATIO = 6.6       # 12 million lines at most this many times 2 million
AIM_PEAK_KIB = 4 * 1024     # peak memory on the big program, listed on one thread
AIM_DEVICE_RATIO = 1.5      # a FIFO or CON within this of a disk file
AIM_PTY_CONSOLE_RATIO = 1.1  # the console on a pseudo-terminal against redirected
AIM_LINES_C_RATIO = 1.25    # 2 million short lines at most this many times the C loop's time
AIM_LARGE_FOLDER_RATIO = 1.5  # 30 KB in a folder of 20,000 entries against a small folder
AIM_MANY_ONE_CORE_FACTOR = 3.0  # 1,000 sources on 8 cores at least this many times faster than on one
AIM_MANY_PR_FACTOR = 1.0    # and faster than pr over them
AIM_CORES_C_RATIO = 0.6     # the big program on 8 cores at most this many times the C loop's time
AIM_CORES_CAT_RATIO = 1.8   # and this many times cat's
AIM_CORES_PEAK_KIB = 8 * 1024  # its peak memory
AIM_TWO_CORES_RATIO = 1.05  # on 2 cores no slower than today's program (within the rounds' noise)
MANY_SOURCES = 1000
MANY_FOLDER = "MANY1000"
MANY_PROGRAMS = ("REAL30K.BAS", "REAL20K.BAS", "REAL45K.BAS")
AIM_PDF_ENSCRIPT_RATIO = 1 / 3  # a PDF at most this part of enscript and ps2pdf's time
AIM_PDF_PEAK_KIB = 64 * 1024  # peak memory making the PDF of the program of the pipe size

LARGE_FOLDER = "FOLDER20K"
LARGE_FOLDER_ENTRIES = 20_000
HERE = os.path.dirname(os.path.abspath(__file__))
EIGHT_CORES = "0-7"
TWO_CORES = "0,1"
# The C loop's flags as the listing's cost was measured: at plain -O2 GCC
# turns its short copies into rep movs, which costs more than the copy.
C_LOOP_FLAGS = [["-O2", "-mstringop-strategy=libcall"], ["-O2"]]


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


def build_c_loop(build_dir):
    """Builds bench/c_loop.c with the first flags the compiler takes (the
    second set where the first is not for this processor); gives its path
    and the command line it was built with."""
    binary = os.path.join(build_dir, "c_loop")
    compiler = os.environ.get("CC", "cc")
    for flags in C_LOOP_FLAGS:
        command = [compiler] + flags + ["-o", binary, os.path.join(HERE, "c_loop.c")]
        if subprocess.run(command, stderr=subprocess.DEVNULL).returncode == 0:
            return binary, " ".join([os.path.basename(compiler)] + flags)
    raise SystemExit("bench.py: the C loop does not build")


def make_large_folder(out_dir, source):
    """A folder of LARGE_FOLDER_ENTRIES entries, short names and long ones,
    with the source among them; made once."""
    folder = os.path.join(out_dir, LARGE_FOLDER)
    stamp = os.path.join(folder, ".entries")
    os.makedirs(folder, exist_ok=True)
    try:
        with open(stamp) as f:
            if int(f.read()) == LARGE_FOLDER_ENTRIES:
                return folder
    except (OSError, ValueError):
        pass
    for i in range(LARGE_FOLDER_ENTRIES // 2):
        for name in (f"PROG{i:04d}.BAS", f"listing_of_program_{i:05d}.txt"):
            open(os.path.join(folder, name), "w").close()
    with open(os.path.join(out_dir, source), "rb") as f, open(os.path.join(folder, source), "wb") as g:
        g.write(f.read())
    with open(stamp, "w") as f:
        f.write(str(LARGE_FOLDER_ENTRIES))
    return folder


def make_many_sources(out_dir):
    """MANY_SOURCES copies of the real-size programs, in turn, in a folder of
    their own; made once. Gives the folder and the names in order."""
    folder = os.path.join(out_dir, MANY_FOLDER)
    os.makedirs(folder, exist_ok=True)
    names = [f"P{i:04d}.BAS" for i in range(MANY_SOURCES)]
    programs = []
    for name in MANY_PROGRAMS:
        with open(os.path.join(out_dir, name), "rb") as f:
            programs.append(f.read())
    for i, name in enumerate(names):
        path = os.path.join(folder, name)
        program = programs[i % len(programs)]
        if not os.path.exists(path) or os.path.getsize(path) != len(program):
            with open(path, "wb") as f:
                f.write(program)
    return folder, names


def pinned(cores, argv):
    """argv on the given cores (such as "0-7"), as taskset pins it."""
    return ["taskset", "-c", cores] + argv


def remove(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


class Bench:
    def __init__(self, build_dir, out_dir):
        self.runner = os.path.join(build_dir, "rusage_run")
        self.binary = os.path.join(build_dir, "tavelorn")
        self.in_folder = os.path.join(build_dir, "device_folder_run")
        self.out_dir = out_dir
        self.report = os.path.join(out_dir, "rusage.txt")
        self.devices = os.path.join(out_dir, "devices")
        os.makedirs(self.devices, exist_ok=True)

    def path(self, name):
        return os.path.join(self.out_dir, name)

    def answers(self, source, destination):
        name = self.path(f"{os.path.splitext(source)[0]}-{os.path.splitext(destination)[0]}.ANS")
        with open(name, "w") as f:
            f.write(f"{source}\n{destination}\n")
        return name

    def measured(self, argv, stdin=os.devnull, stdout=os.devnull, stderr=subprocess.DEVNULL, output=None, cwd=None):
        """Runs argv under rusage_run in cwd (OUT_DIR), with no old output there."""
        cwd = cwd or self.out_dir
        if output:
            remove(os.path.join(cwd, output))
        remove(self.report)
        with open(stdin, "rb") as fin, open(stdout, "wb") as fout:
            subprocess.run([self.runner, self.report] + argv, cwd=cwd, stdin=fin, stdout=fout,
                           stderr=stderr, check=True)
        return Run(self.report)

    def listing(self, source, destination, listing=None, binary=None, cwd=None, console=os.devnull, cores=None):
        """Tavelorn (or the C loop) lists source to destination, answers on
        standard input; on the cores given, if any."""
        argv = [binary or self.binary]
        if cores:
            argv = pinned(cores, argv)
        return self.measured(argv, stdin=self.answers(source, destination), stdout=console,
                             output=listing or destination, cwd=cwd)

    def many(self, folder, names, cores):
        """One command line lists the sources into one file, on the cores."""
        return self.measured(pinned(cores, [self.binary, "-q", "-o", "MANY.LST"] + names), output="MANY.LST",
                             cwd=folder)

    def check_same_on_cores(self, argv_for, listing, cwd, console):
        """None when runs pinned on 1 and on 8 cores leave the same listing
        and console bytes, else what differs."""
        made = {}
        for cores in ("0", EIGHT_CORES):
            remove(os.path.join(cwd, listing))
            out = self.path("CHECK.CON")
            stdin, argv = argv_for(cores)
            with open(stdin, "rb") as fin, open(out, "wb") as fout:
                subprocess.run(argv, cwd=cwd, stdin=fin, stdout=fout, stderr=subprocess.DEVNULL, check=True)
            with open(os.path.join(cwd, listing), "rb") as f, open(out, "rb") as g:
                made[cores] = (f.read(), g.read() if console else b"")
        remove(self.path("CHECK.CON"))
        if made["0"] != made[EIGHT_CORES]:
            return f"{listing}: the listing or the console on 8 cores is not the one on one core"
        return None

    def check_c_loop(self, c_loop, source):
        """None when the C loop writes Tavelorn's listing and console bytes
        for the source, else what differs."""
        made = {}
        for name, binary in (("Tavelorn", self.binary), ("the C loop", c_loop)):
            console = self.path("CHECK.CON")
            self.listing(source, "CHECK.LST", binary=binary, console=console)
            with open(self.path("CHECK.LST"), "rb") as f, open(console, "rb") as g:
                made[name] = (f.read(), g.read())
        tavelorn, c = made["Tavelorn"], made["the C loop"]
        remove(self.path("CHECK.LST"))
        remove(self.path("CHECK.CON"))
        if tavelorn[0] != c[0]:
            return f"the C loop's listing of {source} is not Tavelorn's"
        if tavelorn[1] != c[1]:
            return f"the C loop's console for {source} is not Tavelorn's"
        return None

    def command(self, argv, output):
        return self.measured(argv, stdout=self.path(output), output=output)

    def through_fifo(self, source):
        """The source through a FIFO that cat fills."""
        fifo = self.path("SOURCE.FIF")
        remove(fifo)
        os.mkfifo(fifo)
        writer = subprocess.Popen(["sh", "-c", 'exec cat "$0" > "$1"', self.path(source), fifo])
        try:
            return self.listing("SOURCE.FIF", "FIFO.LST")
        finally:
            writer.wait()

    def on_console_pipe(self, source):
        """CON as the source: the answers, then the source, in one pipe."""
        remove(self.path("FROMCON.LST"))
        remove(self.report)
        answers = self.answers("CON", "FROMCON.LST")
        subprocess.run(["sh", "-c", '{ cat "$0"; cat "$1"; } | "$2" "$3" "$4" >/dev/null 2>&1',
                        answers, self.path(source), self.runner, self.report, self.binary],
                       cwd=self.out_dir, check=True)
        return Run(self.report)

    def with_pty(self, argv, stdin, console_on_pty):
        """argv with a pseudo-terminal of 80 x 25 whose master side is read
        and thrown away all along: the console on it, or else the printer
        port lpt1: (DEVICES/lp0), raw as the program makes a printer, and
        also named by the argument "{pty}"."""
        remove(self.report)
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        link = os.path.join(self.devices, "lp0")
        remove(link)
        if not console_on_pty:
            tty.setraw(slave)
            os.symlink(os.ttyname(slave), link)
        argv = [os.ttyname(slave) if word == "{pty}" else word for word in argv]
        out = slave if console_on_pty else subprocess.DEVNULL
        with open(stdin, "rb") as fin:
            proc = subprocess.Popen([self.runner, self.report] + argv, cwd=self.out_dir, stdin=fin, stdout=out,
                                    stderr=out, close_fds=True)
        if console_on_pty:
            os.close(slave)  # the program holds it now
        deadline = time.monotonic() + 600
        total = 0
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                try:
                    data = os.read(master, 1 << 16)
                    total += len(data)
                    if data:
                        continue
                except OSError:  # EIO: the last holder of the slave side is gone
                    pass
                if console_on_pty:
                    break
            if proc.poll() is not None:
                break
        else:
            proc.kill()
        proc.wait()
        if not console_on_pty:
            os.close(slave)
        os.close(master)
        run = Run(self.report, total)
        if proc.returncode != 0:
            run.code = proc.returncode
        return run

    def to_printer(self, source):
        return self.with_pty([self.in_folder, self.devices], self.answers(source, "lpt1:"), False)

    def copy_to_pty(self, listing):
        """The bytes of a listing copied by cat to a pseudo-terminal read as
        the printer's is: what the device costs by itself."""
        return self.with_pty(["sh", "-c", 'exec cat "$0" > "$1"', self.path(listing), "{pty}"], os.devnull, False)

    def to_disk_in_folder(self, source):
        """On one core, as a printer is listed: on the run's own thread."""
        remove(self.path("DEVDISK.LST"))
        return self.measured(pinned("0", [self.in_folder, self.devices]), stdin=self.answers(source, "DEVDISK.LST"))

    def pdf(self, source, pdf):
        """Tavelorn's command line makes a PDF of the source."""
        return self.measured([self.binary, "-q", "-o", pdf, source], output=pdf)

    def enscript_pdf(self, source, pdf):
        """The source printed by enscript as PostScript, made a PDF by ps2pdf."""
        return self.measured(["sh", "-c", 'enscript -q -p - "$0" | ps2pdf - "$1"', source, pdf], output=pdf)

    def console_on_pty(self, source):
        remove(self.path("PTY.LST"))
        return self.with_pty([self.binary], self.answers(source, "PTY.LST"), True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("out_dir")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--big", type=int, default=50)
    parser.add_argument("--pipe", type=int, default=10)
    parser.add_argument("--today", help="today's program, for the figure on 2 cores")
    args = parser.parse_args()

    out_dir = os.path.abspath(args.out_dir)
    os.makedirs(out_dir, exist_ok=True)
    for source in sources.benchmark_sources(args.big, args.pipe):
        sources.generate(out_dir, *source)
    b = Bench(os.path.abspath(args.build_dir), out_dir)
    small, big, piped = "REAL30K.BAS", f"BIG{args.big}.BAS", f"BIG{args.pipe}.BAS"
    large_folder = make_large_folder(out_dir, small)
    c_loop, c_flags = build_c_loop(os.path.abspath(args.build_dir))
    for source in (small, big, "SHORT2M.BAS"):
        difference = b.check_c_loop(c_loop, source)
        if difference:
            log(f"PROBLEM: {difference}")
            return 1
    log(f"the C loop ({c_flags}) writes Tavelorn's bytes for {small}, {big} and SHORT2M.BAS")
    many_folder, many_names = make_many_sources(out_dir)
    for difference in (
            b.check_same_on_cores(lambda cores: (b.answers(big, "CORES.LST"), pinned(cores, [b.binary])),
                                  "CORES.LST", out_dir, True),
            b.check_same_on_cores(lambda cores: (os.devnull, pinned(cores, [b.binary, "-q", "-o", "MANY.LST"] +
                                                                     many_names)), "MANY.LST", many_folder, False)):
        if difference:
            log(f"PROBLEM: {difference}")
            return 1
    log(f"on 8 cores Tavelorn writes the bytes it writes on one for {big} and {MANY_SOURCES:,} sources")
    today = os.path.abspath(args.today) if args.today else None

    # What each round runs, in order: (name, runs per round, command).
    schedule = [
        ("tavelorn 30K", SMALL_RUNS_PER_ROUND, lambda: b.listing(small, "SMALL.LST")),
        ("30K in a large folder", SMALL_RUNS_PER_ROUND, lambda: b.listing(small, "SMALL.LST", cwd=large_folder)),
        ("pr 30K", SMALL_RUNS_PER_ROUND, lambda: b.command(["pr", "-l", "66", small], "SMALL.PR")),
        ("tavelorn big", 1, lambda: b.listing(big, "BIG.LST")),
        ("C loop big", 1, lambda: b.listing(big, "BIG.LST", binary=c_loop)),
        ("cat big", 1, lambda: b.command(["cat", big], "BIG.CAT")),
        ("pr big", 1, lambda: b.command(["pr", "-l", "66", big], "BIG.PR")),
        ("2M lines", 1, lambda: b.listing("SHORT2M.BAS", "SHORT.LST")),
        ("C loop 2M lines", 1, lambda: b.listing("SHORT2M.BAS", "SHORT.LST", binary=c_loop)),
        ("12M lines", 1, lambda: b.listing("SHORT12M.BAS", "SHORT.LST")),
        ("printer device", 1, lambda: b.to_printer(piped)),
        ("disk, same program", 1, lambda: b.to_disk_in_folder(piped)),
        ("cat to a pty", 1, lambda: b.copy_to_pty("DEVDISK.LST")),
        ("FIFO source", 1, lambda: b.through_fifo(piped)),
        ("CON source", 1, lambda: b.on_console_pipe(piped)),
        # On one core, as the FIFO and CON are read: on the run's own thread.
        ("disk source", 1, lambda: b.listing(piped, "PIPED.LST", cores="0")),
        ("console on pty", 1, lambda: b.console_on_pty(big)),
        ("PDF 30K", SMALL_RUNS_PER_ROUND, lambda: b.pdf(small, "SMALL.PDF")),
        ("PDF piped size", 1, lambda: b.pdf(piped, "PIPED.PDF")),
    ]
    missing = [tool for tool in ("enscript", "ps2pdf") if shutil.which(tool) is None]
    if missing:
        log(f"no figures against enscript and ps2pdf: {' and '.join(missing)} not installed "
            "(Debian: enscript, ghostscript)")
    else:
        schedule[-1:-1] = [("enscript 30K", SMALL_RUNS_PER_ROUND, lambda: b.enscript_pdf(small, "SMALL.EPDF"))]
        schedule.append(("enscript piped size", 1, lambda: b.enscript_pdf(piped, "PIPED.EPDF")))
    schedule += [
        ("many on 8 cores", 1, lambda: b.many(many_folder, many_names, EIGHT_CORES)),
        ("many on one core", 1, lambda: b.many(many_folder, many_names, "0")),
        ("pr many", 1, lambda: b.measured(["pr", "-l", "66"] + many_names, stdout=os.path.join(many_folder, "MANY.PR"),
                                          output="MANY.PR", cwd=many_folder)),
        ("big on 8 cores", 1, lambda: b.listing(big, "CORES.LST", cores=EIGHT_CORES)),
    ]
    # The two on 2 cores take turns, twice a round, so that neither alone
    # comes after the writeback of the big runs before.
    if today:
        schedule.append(("today's on 2 cores", 2, lambda: b.listing(big, "CORES.LST", binary=today, cores=TWO_CORES)))
    schedule.append(("big on 2 cores", 2, lambda: b.listing(big, "CORES.LST", cores=TWO_CORES)))
    runs = {name: [] for name, _, _ in schedule}
    rounds = max(1, args.runs)
    log(f"{rounds} rounds of: " + ", ".join(name for name, _, _ in schedule))
    for round_number in range(rounds):
        # Neighbours run the same number of times are run in turn (A B C A B C),
        # so that the writeback of the runs before hits none of them alone.
        for count, group in itertools.groupby(schedule, key=lambda entry: entry[1]):
            group = list(group)
            for _ in range(count):
                for name, _, command in group:
                    runs[name].append(command())
        log(f"  round {round_number + 1} done")
    return report(runs, b, small, big, piped, rounds, c_flags, today)


def report(runs, b, small, big, piped, rounds, c_flags, today):
    def median(name):
        return statistics.median(r.wall for r in runs[name])

    log()
    log("=" * 100)
    log(f"Medians of {rounds} interleaved rounds, whole processes, in seconds")
    log("-" * 100)
    log(f"{'figure':<58} {'these':>17} {'ratio':>8} {'aim':>8}  verdict")

    def figure(text, a, b, ratio, aim, ok):
        verdict = "(reference)" if ok is None else "met" if ok else "MISSED"
        log(f"{text:<58} {a:>8.4f} {b:>8.4f} {ratio:>8.2f} {aim:>8}  {verdict}")

    ratio = median("tavelorn 30K") / median("pr 30K")
    figure(f"{small}: Tavelorn / pr", median("tavelorn 30K"), median("pr 30K"), ratio,
           f"<= {AIM_SMALL_PR_RATIO}", ratio <= AIM_SMALL_PR_RATIO)
    factor = median("pr big") / median("tavelorn big")
    figure(f"{big}: pr / Tavelorn (times faster than pr)", median("pr big"), median("tavelorn big"), factor,
           f">= {AIM_BIG_PR_FACTOR}", factor >= AIM_BIG_PR_FACTOR)
    ratio = median("30K in a large folder") / median("tavelorn 30K")
    figure(f"{small} in a folder of {LARGE_FOLDER_ENTRIES:,} entries / in a small one",
           median("30K in a large folder"), median("tavelorn 30K"), ratio, f"<= {AIM_LARGE_FOLDER_RATIO}",
           ratio <= AIM_LARGE_FOLDER_RATIO)
    ratio = median("tavelorn big") / median("cat big")
    figure(f"{big}: Tavelorn / cat", median("tavelorn big"), median("cat big"), ratio,
           f"<= {AIM_BIG_CAT_RATIO}", ratio <= AIM_BIG_CAT_RATIO)
    ratio = median("tavelorn big") / median("C loop big")
    figure(f"{big}: Tavelorn / the C loop", median("tavelorn big"), median("C loop big"), ratio, "", None)
    ratio = median("12M lines") / median("2M lines")
    figure("12 million short lines / 2 million", median("12M lines"), median("2M lines"), ratio,
           f"<= {AIM_LINES_RATIO}", ratio <= AIM_LINES_RATIO)
    ratio = median("2M lines") / median("C loop 2M lines")
    figure("2 million short lines: Tavelorn / the C loop", median("2M lines"), median("C loop 2M lines"), ratio,
           f"<= {AIM_LINES_C_RATIO}", ratio <= AIM_LINES_C_RATIO)
    log(f"{'  the C loop: bench/c_loop.c, built with ' + c_flags}")
    # A printer gets its bytes as they are printed, one write a statement:
    # its figure is shown for what it is, without an aim.
    for name, against, text, aimed in [
            ("printer device", "disk, same program", "to lpt1: on a pseudo-terminal / disk file", False),
            ("cat to a pty", "disk, same program", "its listing copied to a pseudo-terminal / disk", False),
            ("FIFO source", "disk source", "through a FIFO / from a disk file", True),
            ("CON source", "disk source", "on CON from a pipe / from a disk file", True)]:
        ratio = median(name) / median(against)
        figure(f"{piped} {text}", median(name), median(against), ratio, f"<= {AIM_DEVICE_RATIO}" if aimed else "",
               ratio <= AIM_DEVICE_RATIO if aimed else None)
    ratio = median("console on pty") / median("tavelorn big")
    figure(f"{big} with the console on a pseudo-terminal / redirected", median("console on pty"),
           median("tavelorn big"), ratio, f"<= {AIM_PTY_CONSOLE_RATIO}", ratio <= AIM_PTY_CONSOLE_RATIO)
    for source, ours, theirs in [(small, "PDF 30K", "enscript 30K"), (piped, "PDF piped size", "enscript piped size")]:
        if theirs not in runs:
            figure(f"{source} to a PDF file", median(ours), 0, 0, "", None)
            continue
        ratio = median(ours) / median(theirs)
        figure(f"{source} to a PDF: Tavelorn / enscript | ps2pdf", median(ours), median(theirs), ratio,
               f"<= {AIM_PDF_ENSCRIPT_RATIO:.2f}", ratio <= AIM_PDF_ENSCRIPT_RATIO)
    pdf_peak = max(r.rss_kib for r in runs["PDF piped size"])
    log(f"{piped + ' to a PDF: peak memory, KiB':<58} {pdf_peak:>8} {'':>8} {'':>8} {f'<= {AIM_PDF_PEAK_KIB}':>8}  "
        f"{'met' if pdf_peak <= AIM_PDF_PEAK_KIB else 'MISSED'}")
    # On 2 cores the big program is listed on the run's own thread.
    peak = max(r.rss_kib for r in runs["big on 2 cores"])
    log(f"{big + ' on 2 cores: peak memory, KiB':<58} {peak:>8} {'':>8} {'':>8} {f'<= {AIM_PEAK_KIB}':>8}  "
        f"{'met' if peak <= AIM_PEAK_KIB else 'MISSED'}")
    log(f"{big + f' on all {os.cpu_count()} cores: peak memory, KiB':<58} "
        f"{max(r.rss_kib for r in runs['tavelorn big']):>8}")
    log(f"{small + ': peak memory, KiB':<58} {max(r.rss_kib for r in runs['tavelorn 30K']):>8}")
    cores = min(8, os.cpu_count() or 1)
    log(f"{'  across the cores: pinned with taskset, ' + str(cores) + ' of ' + str(os.cpu_count()) + ' cores for 8'}")
    factor = median("many on one core") / median("many on 8 cores")
    figure(f"{MANY_SOURCES:,} sources: one core / 8 cores (times faster)", median("many on one core"),
           median("many on 8 cores"), factor, f">= {AIM_MANY_ONE_CORE_FACTOR}", factor >= AIM_MANY_ONE_CORE_FACTOR)
    factor = median("pr many") / median("many on 8 cores")
    figure(f"{MANY_SOURCES:,} sources: pr / 8 cores (times faster than pr)", median("pr many"),
           median("many on 8 cores"), factor, f"> {AIM_MANY_PR_FACTOR}", factor > AIM_MANY_PR_FACTOR)
    ratio = median("big on 8 cores") / median("C loop big")
    figure(f"{big} on 8 cores / the C loop", median("big on 8 cores"), median("C loop big"), ratio,
           f"<= {AIM_CORES_C_RATIO}", ratio <= AIM_CORES_C_RATIO)
    ratio = median("big on 8 cores") / median("cat big")
    figure(f"{big} on 8 cores / cat", median("big on 8 cores"), median("cat big"), ratio,
           f"<= {AIM_CORES_CAT_RATIO}", ratio <= AIM_CORES_CAT_RATIO)
    peak = max(r.rss_kib for r in runs["big on 8 cores"])
    log(f"{big + ' on 8 cores: peak memory, KiB':<58} {peak:>8} {'':>8} {'':>8} {f'<= {AIM_CORES_PEAK_KIB}':>8}  "
        f"{'met' if peak <= AIM_CORES_PEAK_KIB else 'MISSED'}")
    if today:
        ratio = median("big on 2 cores") / median("today's on 2 cores")
        figure(f"{big} on 2 cores / today's program on 2 cores", median("big on 2 cores"),
               median("today's on 2 cores"), ratio, f"<= {AIM_TWO_CORES_RATIO}", ratio <= AIM_TWO_CORES_RATIO)
    else:
        log(f"{big + ' on 2 cores, s':<58} {median('big on 2 cores'):>8.4f}  (today's program not given: --today)")
    log("=" * 100)
    problems = [f"{name}: exit status {sorted({r.code for r in rs})}" for name, rs in runs.items()
                if any(r.code != 0 for r in rs)]
    printed = sorted({r.pty_bytes for r in runs["printer device"]})
    if len(printed) != 1 or printed[0] < os.path.getsize(b.path("DEVDISK.LST")):
        problems.append(f"printer device: bytes printed {printed}, fewer than the listing's")
    for p in problems:
        log(f"PROBLEM: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
