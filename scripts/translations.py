#!/usr/bin/env python3
"""Converts the translation table between its delivered form and a sheet.

preferences/transl.dt holds one cell per line (line 1: the number of
languages; then the names, the codes and one row per text). For editing,
export it as a tab-separated sheet with one row per line, edit the sheet,
and import it again:

    python3 scripts/translations.py export preferences/transl.dt sheet.tsv
    python3 scripts/translations.py import sheet.tsv preferences/transl.dt
"""
import sys


def read_table(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = f.read().splitlines()
    n = int(lines[0])
    rows = (len(lines) - 1) // n
    return [lines[1 + r * n:1 + (r + 1) * n] for r in range(rows)]


def write_table(rows, path):
    n = len(rows[0])
    for r in rows:
        if len(r) != n:
            sys.exit(f"row {r[0]!r} has {len(r)} cells, not {n}")
        for cell in r:
            if "\n" in cell or "\r" in cell:
                sys.exit(f"a cell holds a line break: {cell!r}")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"{n}\n")
        for r in rows:
            for cell in r:
                f.write(cell + "\n")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("export", "import"):
        sys.exit(__doc__)
    command, source, target = sys.argv[1:]
    if command == "export":
        with open(target, "w", encoding="utf-8", newline="\n") as f:
            for r in read_table(source):
                f.write("\t".join(r) + "\n")
    else:
        with open(source, encoding="utf-8", newline="") as f:
            rows = [line.split("\t") for line in f.read().splitlines() if line]
        write_table(rows, target)


if __name__ == "__main__":
    main()
