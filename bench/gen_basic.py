#!/usr/bin/env python3
"""Writes a deterministic, seeded BASIC source of about a given size.

The source looks like a long QuickBASIC-style program: indented statements,
comments, blank lines, labels with GOSUB and RETURN, DATA and long PRINT
lines, DECLARE lines, and a SUB or FUNCTION definition every few hundred
lines. Line lengths run from 0 to about 150 characters, most under 76, some
over. Lines end in CR LF.

Usage: gen_basic.py SIZE_BYTES OUTPUT [--seed N] [--no-definitions]
                    [--gosub-share FRACTION]

--no-definitions leaves out every SUB and FUNCTION definition (the DECLARE
lines stay), so that the listing's index page stays empty whatever the size.
--gosub-share puts a GOSUB on that share of the lines, spread evenly (0.5: every
other line), appended to the statement already there.
"""
import argparse
import random

WORDS = (
    "total count index value name price rate limit score level row col item "
    "key flag buffer offset width height speed color page line record file "
    "result answer temp sum delta start finish"
).split()
SUFFIXES = ["%", "!", "#", "$", "&", ""]
STRINGS = (
    "Press any key to continue", "Enter a value", "Invalid entry, try again",
    "Total", "Record not found", "Saving...", "Done", "Name", "Address",
    "Report for the month of", "Page", "Error reading the data file",
    "Average score", "Highest value so far", "Lowest value so far", "Menu",
)
COMMENT_TEXT = (
    "compute the running total", "reset the counters", "draw the frame",
    "read the next record from the data file", "check the bounds first",
    "this part handles the keyboard", "note: values are kept in tenths",
    "print the heading", "swap the two entries", "wait for the printer",
    "convert the name to upper case", "skip empty records",
    "TODO: tidy this up when there is time", "main loop of the report",
)
PROC_WORDS = (
    "Show Draw Print Read Write Sort Find Load Save Check Update Clear Init "
    "Parse Format Count Scan Merge Build"
).split()
PROC_NOUNS = (
    "Table Menu Record Screen Totals Header Footer List Box Buffer Report "
    "Index Names Values Grid Field Entry Summary"
).split()


class Source:
    def __init__(self, seed, definitions):
        self.rng = random.Random(seed)
        self.definitions = definitions
        self.label = 0
        self.proc = 0

    def var(self):
        r = self.rng
        return r.choice(WORDS) + r.choice(SUFFIXES)

    def num(self):
        r = self.rng
        return str(r.randint(0, 999)) if r.random() < 0.8 else f"{r.random() * 100:.2f}"

    def expr(self, terms=None):
        r = self.rng
        terms = terms or r.randint(1, 4)
        parts = [self.var() if r.random() < 0.6 else self.num() for _ in range(terms)]
        out = parts[0]
        for p in parts[1:]:
            out += f" {r.choice('+-*/')} {p}"
        return out

    def short_statement(self):
        r = self.rng
        k = r.random()
        if k < 0.30:
            return f"{self.var()} = {self.expr()}"
        if k < 0.45:
            return f'PRINT "{r.choice(STRINGS)}"; {self.var()}'
        if k < 0.55:
            return f"IF {self.var()} > {self.num()} THEN {self.var()} = {self.expr(2)}"
        if k < 0.62:
            return f"FOR i% = 1 TO {r.randint(2, 500)}"
        if k < 0.68:
            return "NEXT i%"
        if k < 0.73:
            return f"LOCATE {r.randint(1, 25)}, {r.randint(1, 80)}"
        if k < 0.77:
            return f"COLOR {r.randint(0, 15)}, {r.randint(0, 7)}"
        if k < 0.82:
            return f"DIM {self.var()}({r.randint(1, 1000)})"
        if k < 0.87:
            return f"CALL {r.choice(PROC_WORDS)}{r.choice(PROC_NOUNS)}({self.var()}, {self.var()})"
        if k < 0.91:
            return f"INPUT \"{r.choice(STRINGS)}\", {self.var()}"
        if k < 0.95:
            return f"GOSUB L{r.randint(1, max(1, self.label + 5))}"
        return f"WHILE {self.var()} < {self.num()}: {self.var()} = {self.expr(2)}: WEND"

    def long_line(self, indent):
        """A line of 77 to about 150 characters."""
        r = self.rng
        target = r.randint(77, 150)
        k = r.random()
        if k < 0.4:
            line = indent + "DATA " + ", ".join(str(r.randint(0, 9999)) for _ in range(40))
        elif k < 0.7:
            text = " ".join(r.choice(STRINGS) for _ in range(8))
            line = indent + f'PRINT "{text}"; {self.var()}; "{r.choice(STRINGS)}"'
        else:
            line = indent + f"{self.var()} = " + self.expr(30)
        return line[:target].rstrip() if len(line) > target else line

    def statement(self, indent):
        r = self.rng
        k = r.random()
        if k < 0.07:
            return ""
        if k < 0.15:
            return indent + "' " + r.choice(COMMENT_TEXT)
        if k < 0.17:
            return indent + "REM " + r.choice(COMMENT_TEXT)
        if k < 0.24:
            return self.long_line(indent)
        line = indent + self.short_statement()
        if r.random() < 0.12:
            line += "   ' " + r.choice(COMMENT_TEXT)
        return line

    def proc_name(self):
        self.proc += 1
        r = self.rng
        return f"{r.choice(PROC_WORDS)}{r.choice(PROC_NOUNS)}{self.proc}"

    def block(self):
        """Some hundred lines of main code, then one SUB or FUNCTION."""
        r = self.rng
        lines = []
        if r.random() < 0.3:
            name = f"{r.choice(PROC_WORDS)}{r.choice(PROC_NOUNS)}{self.proc + 1}"
            lines.append(f"DECLARE SUB {name} (a%, b$)")
        for _ in range(r.randint(150, 450)):
            depth = r.choice(("  ", "    ", "      ")) if r.random() < 0.7 else ""
            if r.random() < 0.015:
                self.label += 1
                lines.append(f"L{self.label}:")
                continue
            if r.random() < 0.01:
                lines.append(depth + "RETURN")
                continue
            lines.append(self.statement(depth))
        if not self.definitions:
            return lines
        name = self.proc_name()
        if r.random() < 0.6:
            lines.append(f"SUB {name} ({self.var()}, {self.var()})")
            kind = "SUB"
        else:
            lines.append(f"FUNCTION {name}% ({self.var()})")
            kind = "FUNCTION"
        for _ in range(r.randint(10, 60)):
            lines.append(self.statement("  "))
            if r.random() < 0.03:
                lines.append(f"  IF {self.var()} = 0 THEN EXIT {kind}")
        if kind == "FUNCTION":
            lines.append(f"  {name}% = {self.expr(2)}")
        lines.append(f"END {kind}")
        lines.append("")
        return lines


def with_gosubs(lines, share, label_count):
    """Appends a GOSUB to the lines that the share picks, spread evenly, and
    leaves definition lines and their END lines as they are."""
    rng = random.Random(len(lines))
    out = []
    for i, line in enumerate(lines):
        picked = int((i + 1) * share) > int(i * share)
        if picked and not line.lstrip().startswith(("SUB ", "FUNCTION ", "END ")):
            target = f"GOSUB L{rng.randint(1, max(1, label_count))}"
            line = f"{line}: {target}" if line.strip() else f"  {target}"
        out.append(line)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("size", type=int)
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=1989)
    parser.add_argument("--no-definitions", action="store_true")
    parser.add_argument("--gosub-share", type=float, default=0.0)
    args = parser.parse_args()
    src = Source(args.seed, definitions=not args.no_definitions)
    head = [
        "' Generated program for timing the listing",
        "DECLARE SUB ShowTable (rows%)",
        "DECLARE FUNCTION Square! (x!)",
        "DEFINT A-Z",
        "",
    ]
    written = 0
    lines = head
    with open(args.output, "wb") as out:
        while True:
            if args.gosub_share > 0:
                lines = with_gosubs(lines, args.gosub_share, src.label)
            chunk = ("\r\n".join(lines) + "\r\n").encode("ascii")
            if written + len(chunk) >= args.size:
                break
            out.write(chunk)
            written += len(chunk)
            lines = src.block()
        out.write(b"END\r\n")


if __name__ == "__main__":
    main()
