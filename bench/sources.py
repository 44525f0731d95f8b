#!/usr/bin/env python3
"""The sources that the benchmark and the byte-identity check list.

Benchmark sources (made again only when their maker or size changed):
  REAL30K.BAS   a program of 30 KB, the size of the sources users list, and
  REAL20K.BAS and REAL45K.BAS beside it, copied many times for a run of
                1,000 sources
  BIG<n>.BAS    n MB with definitions: the listing timed against cat and pr,
                and (at the pipe size) through a pipe and to a printer
  GOSUB<n>.BAS  the same kind of program with a GOSUB on every other line
  SHORT2M.BAS   2 million lines of one letter, and SHORT12M.BAS 12 million,
                for the cost per line at two counts
The programs come from gen_basic.py, seeded.

Edge cases (small, written every time):
  EDGE.BAS    lone CR, CR CR LF, LF, LF CR and NUL inside lines, lines of 76,
              77, 155, 300 and 32,000 characters, control and high bytes,
              definition and GOSUB lines, and a byte 26 with data after it
  RANDOM.BAS  seeded random lines thick with CR, LF, NUL and the words of the
              definition test, so that every line end meets every offset of
              a read block
  LONG.BAS    a line of 32,767 bytes (NULs not counted), then one of 32,768
  NOEND.BAS   a last line without a line end
  NULS.BAS    NUL bytes only
  EMPTY.BAS   nothing

Usage: sources.py OUT_DIR [--big MB] [--pipe MB]: makes them all and prints
their names, one a line.
"""
import argparse
import hashlib
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "gen_basic.py")
SEED = 1989


SHORT_LINE = b"a\r\n"


def benchmark_sources(big, pipe):
    """(name, size, maker) of each benchmark source: the size is in bytes for
    a program of gen_basic.py (the maker is its options), in lines for the
    short lines (the maker is None)."""
    programs = [("REAL30K.BAS", 30_000, []), ("REAL20K.BAS", 20_000, []), ("REAL45K.BAS", 45_000, []),
                (f"BIG{big}.BAS", big * 1_000_000, []),
                (f"GOSUB{big}.BAS", big * 1_000_000, ["--gosub-share", "0.5"])]
    if pipe != big:
        programs.append((f"BIG{pipe}.BAS", pipe * 1_000_000, []))
    return programs + [("SHORT2M.BAS", 2_000_000, None), ("SHORT12M.BAS", 12_000_000, None)]


def generate(out_dir, name, size, maker):
    """Makes a benchmark source unless the one there came from the same
    maker with the same arguments; returns its path."""
    path = os.path.join(out_dir, name)
    with open(GENERATOR if maker is not None else __file__, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    stamp = f"{digest} {size} {SEED} {' '.join(maker or ['short lines'])}\n"
    stamp_path = path + ".stamp"
    try:
        with open(stamp_path) as f:
            if f.read() == stamp and os.path.getsize(path) > 0:
                return path
    except OSError:
        pass
    print(f"generating {name}...", file=sys.stderr, flush=True)
    if maker is None:
        with open(path, "wb") as f:
            f.write(SHORT_LINE * size)
    else:
        subprocess.run([sys.executable, GENERATOR, str(size), path, "--seed", str(SEED)] + maker, check=True)
    with open(stamp_path, "w") as f:
        f.write(stamp)
    return path


def lines(*texts):
    return b"".join(t + b"\r\n" for t in texts)


def edge_bytes():
    long_text = lambda n: (b"PRINT \"" + b"0123456789" * (n // 10 + 1))[:n]
    return (
        lines(b"' edge cases", b"", b"SUB First", b"  PRINT \"in First\"", b"END SUB")
        + b"lone CR\rafter it\r"
        + b"CR CR LF\r\r\n"
        + b"LF inside\nthe line\r\n"
        + b"LF CR inside\n\rstill the line\r\n"
        + b"LF NUL CR\n\x00\rkeeps the CR\r\n"
        + b"NUL \x00inside\x00\x00 the line\r\n"
        + b"\x00\r\n"
        + b"tab\tform feed\x0cbell\x07escape\x1b high \x80\xb0\xff\r\n"
        + lines(*(long_text(n) for n in (75, 76, 77, 78, 152, 153, 154, 155, 156, 300)))
        + lines(long_text(32_000))
        + lines(b"FUNCTION Area! (r!)", b"SUB Second", b"SUBTOTAL = SUBTOTAL + 1",
                b"GOSUB 100", b"ON k GOSUB 10, 20", b"  x = 1: GOSUB 200", b"sub lower",
                b"SUB APPENDLINE", b"SUB AppendLine", b"SUB BIGONE", b"SUB BigOne",
                b"DECLARE SUB Main ()", b"EXIT SUB", b"END FUNCTION",
                b" " * 80 + b"SUB far out", b"SUB " + b"x" * 90)
        + b"last line\r\n\x1aafter the mark\r\nSUB NeverSeen\r\n"
    )


def random_bytes(size, seed=SEED):
    rng = random.Random(seed)
    pieces = [b"\r\n", b"\r", b"\n", b"\x00", b"\n\r", b"\r\r\n", b"SUB", b"GOSUB", b"FUNCTION",
              b"END", b"EXIT", b"DECLARE", b"GO", b" ", b"x", b"PRINT ", b"\t", b"\xe9"]
    weights = [12, 4, 3, 2, 1, 1, 3, 2, 1, 1, 1, 1, 1, 10, 20, 3, 1, 1]
    out = bytearray()
    while len(out) < size:
        out += rng.choices(pieces, weights)[0]
        if rng.random() < 0.002:
            out += b"y" * rng.randint(100, 1500)
    return bytes(out)


def long_bytes():
    with_nuls = b"L" * 32_000 + b"\x00" * 10 + b"L" * 767
    return lines(b"SUB Long", with_nuls, b"x" * 32_768, b"never listed")


def edge_cases():
    return [
        ("EDGE.BAS", edge_bytes()),
        ("RANDOM.BAS", random_bytes(300_000)),
        ("LONG.BAS", long_bytes()),
        ("NOEND.BAS", b"first\r\nsecond\r\nno line end"),
        ("NULS.BAS", b"\x00" * 5),
        ("EMPTY.BAS", b""),
    ]


def write_edge_cases(out_dir):
    """Writes the edge-case files; returns their paths."""
    paths = []
    for name, data in edge_cases():
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--big", type=int, default=50)
    parser.add_argument("--pipe", type=int, default=10)
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    paths = [generate(args.out_dir, *s) for s in benchmark_sources(args.big, args.pipe)]
    paths += write_edge_cases(args.out_dir)
    for path in paths:
        print(os.path.basename(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
