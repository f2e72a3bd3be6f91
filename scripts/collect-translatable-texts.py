#!/usr/bin/env python3
"""Lists every text the program shows through Translate, and checks the table.

Texts are collected from the program's sources (tests and benchmarks are
left out):
  - string literals in the argument of Translate(...) and Translated(...),
    adjacent literals joined as the compiler joins them;
  - the .Caption and .Hint fields of the main window's control table;
  - the literal arguments of the functions listed in CARRIERS, which pass
    their argument to Translate;
  - the English reasons of the platform layer listed in PLATFORM_TEXTS, which
    reach Translate as values (each must still occur in the sources).

    python3 scripts/collect-translatable-texts.py            # one text per line
    python3 scripts/collect-translatable-texts.py --where    # with file:line
    python3 scripts/collect-translatable-texts.py --check    # against the table
    python3 scripts/collect-translatable-texts.py --root DIR # another checkout

--check reports texts missing from the table's source column, rows with an
empty cell, and rows no source uses any more; it exits with 1 on the first
two. It also lists the calls whose argument holds no literal ("indirect"):
their texts come from elsewhere (the control table, the platform layer) and
need a rule above when a new one appears.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TABLE = os.path.join(ROOT, "preferences", "transl.dt")
SOURCE_DIRS = ["engine", "platform", "preferences", "shell", "textfiles", "workspace", "tools"]

# Functions whose string argument is shown through Translate.
CARRIERS = ["Translate", "Translated", "TranslateCount", "FormatCount"]

# Fields of the control table whose texts are shown through Translate.
FIELDS = ["Caption", "Hint"]

# The platform layer reports why an installer was not started in English;
# the update dialog translates the reason as a whole, so a rejected file
# that could not be deleted carries the two sentences joined.
_SIGNATURE = [
    "Digital signatures cannot be verified on this system.",
    "No expected publisher is configured for the downloaded file.",
    "The downloaded file carries no valid digital signature.",
    "The downloaded file is not signed by the expected publisher.",
]
_NOT_DELETED = " The file could not be deleted."
PLATFORM_TEXTS = (
    _SIGNATURE
    + [s + _NOT_DELETED for s in _SIGNATURE]
    + ["The downloaded installer could not be started."]
)
PLATFORM_PIECES = _SIGNATURE + [_NOT_DELETED, "The downloaded installer could not be started."]

_CHARACTER = re.compile(r"'(?:[^'\\\n]|\\.)+'")
_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a", "b": "\b",
            "f": "\f", "v": "\v"}

# A string literal with an optional prefix (u, u8, L, U); raw strings are not used for texts.
_LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = body[i + 1]
        if e in "xuU":
            digits = {"x": r"[0-9a-fA-F]+", "u": r"[0-9a-fA-F]{4}", "U": r"[0-9a-fA-F]{8}"}[e]
            m = re.match(digits, body[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        elif e in _ESCAPES:
            out.append(_ESCAPES[e])
            i += 2
        else:
            sys.exit(f"unknown escape \\{e} in {body!r}")
    return "".join(out)


def strip_comments(text):
    """Blanks comments out (keeping line breaks so line numbers stay right)."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(c if c == "\n" else " " for c in text[i:j]))
            i = j
        elif text[i] == '"' or text[i] == "'":
            q = text[i]
            j = i + 1
            while j < n and text[j] != q and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def balanced_argument(text, open_paren):
    """The text between the parenthesis at open_paren and its partner."""
    depth, i = 0, open_paren
    while i < len(text):
        c = text[i]
        if c == '"':
            m = _LITERAL.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c == "'":
            # A character literal such as '(' does not count.
            m = _CHARACTER.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return text[open_paren + 1:i]
        i += 1
    return ""


def literal_groups(expression):
    """The texts of an expression: runs of adjacent literals, each joined."""
    groups, current, last_end = [], None, None
    for m in _LITERAL.finditer(expression):
        between = expression[last_end:m.start()] if last_end is not None else None
        piece = unescape(m.group(1))
        if current is not None and between is not None and between.strip() == "":
            current += piece
        else:
            if current is not None:
                groups.append(current)
            current = piece
        last_end = m.end()
    if current is not None:
        groups.append(current)
    return groups


def source_files():
    for d in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(ROOT, d)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)


INDIRECT = []


def collect():
    """{text: [file:line, ...]}; calls without a literal go to INDIRECT."""
    texts, everything = {}, []
    call = re.compile(r"(?<![\w:.>])(" + "|".join(CARRIERS) + r")\s*\(")
    field = re.compile(r"\.(" + "|".join(FIELDS) + r")\s*=\s*")
    for path in source_files():
        with open(path, encoding="utf-8") as f:
            raw = f.read()
        everything.append(raw)
        text = strip_comments(raw)
        rel = os.path.relpath(path, ROOT)

        def add(found, offset):
            where = f"{rel}:{text.count(chr(10), 0, offset) + 1}"
            texts.setdefault(found, []).append(where)

        for m in call.finditer(text):
            argument = balanced_argument(text, m.end() - 1)
            found = literal_groups(argument)
            for t in found:
                add(t, m.start())
            # A declaration or definition names a parameter type.
            if not found and not re.match(r"\s*const\b", argument):
                line = text.count("\n", 0, m.start()) + 1
                INDIRECT.append(f"{rel}:{line}: {m.group(1)}({' '.join(argument.split())})")
        for m in field.finditer(text):
            lit = _LITERAL.match(text, m.end())
            if lit:
                add(unescape(lit.group(1)), m.start())
    joined = "\n".join(everything)
    for piece in PLATFORM_PIECES:
        if f'u"{piece}"' not in joined:
            sys.exit(f"the platform text {piece!r} is no longer in the sources: update PLATFORM_TEXTS")
    for t in PLATFORM_TEXTS:
        texts.setdefault(t, []).append("platform (installer start reason)")
    return texts


def read_table(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        lines = re.split(r"\r\n|\r|\n", f.read())
    if lines and lines[-1] == "":
        lines.pop()
    n = int(lines[0])
    rows = (len(lines) - 1) // n
    return [lines[1 + r * n:1 + (r + 1) * n] for r in range(rows)]


def check(texts):
    rows = read_table(TABLE)
    codes = rows[1]
    sources = {r[0]: r for r in rows[2:]}
    missing = sorted(t for t in texts if t not in sources)
    empty = [(r[0], [codes[c] for c, cell in enumerate(r) if cell == ""]) for r in rows[2:]]
    empty = [(t, cs) for t, cs in empty if cs]
    unused = sorted(t for t in sources if t not in texts)
    for t in missing:
        print(f"missing: {t!r}  ({', '.join(texts[t])})")
    for t, cs in empty:
        print(f"empty:   {t!r}  ({', '.join(cs)})")
    for t in unused:
        print(f"unused:  {t!r}")
    for call in INDIRECT:
        print(f"indirect: {call}")
    print(f"{len(texts)} texts, {len(rows) - 2} rows, {len(missing)} missing, {len(empty)} with empty cells, "
          f"{len(unused)} unused")
    return 1 if missing or empty else 0


def main():
    global ROOT, TABLE
    args = sys.argv[1:]
    if "--root" in args:
        at = args.index("--root")
        if at + 1 >= len(args):
            sys.exit(__doc__)
        ROOT = os.path.abspath(args[at + 1])
        TABLE = os.path.join(ROOT, "preferences", "transl.dt")
        del args[at:at + 2]
    if any(a not in ("--where", "--check") for a in args):
        sys.exit(__doc__)
    texts = collect()
    if "--check" in args:
        sys.exit(check(texts))
    for t in sorted(texts):
        line = t.encode("unicode_escape").decode("ascii") if "\n" in t else t
        print(f"{line}\t{' '.join(texts[t])}" if "--where" in args else line)


if __name__ == "__main__":
    main()
