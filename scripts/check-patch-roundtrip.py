#!/usr/bin/env python3
"""Round trip of velmarch-diff -u over real file pairs.

Takes every modified text file of this checkout's git history (the file before
and after each commit) and variants of each pair (CR LF, a missing final line
end, byte-order marks, a file of a byte-order mark only, ANSI bytes, equal
files, line ends only). For each, the patch that `velmarch-diff -u` prints
must turn the left file into the right one byte for byte through GNU patch
(without fuzz) and `git apply`, and the exit status must be 1 exactly when a
hunk is printed. Then, with blank lines added and removed at random, the patch
under --ignore-blank-lines must apply the same way and give a file equal to
the right one under that option.

    python3 scripts/check-patch-roundtrip.py build/bin/velmarch-diff [max pairs]
"""
import os, random, subprocess, sys, tempfile
if len(sys.argv) < 2: sys.exit(__doc__)
TOOL = os.path.abspath(sys.argv[1])
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
limit = int(sys.argv[2]) if len(sys.argv) > 2 else 10**9
def git(*a): return subprocess.run(["git", "-C", REPO, *a], capture_output=True).stdout
pairs = []
for line in git("log", "--format=%H", "--diff-filter=M").decode().split():
    for f in git("diff-tree", "--no-commit-id", "-r", "--name-only", "--diff-filter=M", line).decode().split("\n"):
        if f.endswith((".cpp", ".h", ".md", ".txt", ".py", ".cmake", ".sh", ".json")):
            pairs.append((line, f))
variants = {
    "as is": lambda l, r: (l, r),
    "crlf both": lambda l, r: (l.replace(b"\n", b"\r\n"), r.replace(b"\n", b"\r\n")),
    "crlf left": lambda l, r: (l.replace(b"\n", b"\r\n"), r),
    "right no final eol": lambda l, r: (l, r.rstrip(b"\n")),
    "left no final eol": lambda l, r: (l.rstrip(b"\n"), r),
    "bom right": lambda l, r: (l, b"\xef\xbb\xbf" + r),
    "bom both": lambda l, r: (b"\xef\xbb\xbf" + l, b"\xef\xbb\xbf" + r),
    "same file": lambda l, r: (l, l),
    "line ends only": lambda l, r: (l, l.replace(b"\n", b"\r\n")),
    "ansi both": lambda l, r: (l.replace(b"e", b"\xe9"), r.replace(b"e", b"\xe9")),
    "mark only left": lambda l, r: (b"\xef\xbb\xbf", b"\xef\xbb\xbf" + r),
    "mark only right": lambda l, r: (l, b"\xef\xbb\xbf"),
}
counts = {"checks": 0, "ok": 0, "fail": 0, "skipped": 0}
failures = []
with tempfile.TemporaryDirectory() as d:
    for commit, f in pairs[:limit]:
        left = git("show", f"{commit}^:{f}")
        right = git("show", f"{commit}:{f}")
        for name, make in variants.items():
            l, r = make(left, right)
            a, b = os.path.join(d, "a", "f.txt"), os.path.join(d, "b", "f.txt")
            os.makedirs(os.path.dirname(a), exist_ok=True); os.makedirs(os.path.dirname(b), exist_ok=True)
            open(a, "wb").write(l); open(b, "wb").write(r)
            run = subprocess.run([TOOL, "-u", "a/f.txt", "b/f.txt"], cwd=d, capture_output=True)
            if run.returncode == 2:
                counts["skipped"] += 1; continue
            counts["checks"] += 1
            patch = run.stdout
            bad = []
            if (run.returncode == 1) != bool(patch): bad.append(f"exit {run.returncode} with {len(patch)} bytes")
            if l == r and patch: bad.append("patch for equal files")
            for tool, args in (("patch", ["patch", "-p1", "-s", "--fuzz=0"]),
                               ("git", ["git", "apply", "-p1", "--unidiff-zero", "--whitespace=nowarn", "-"])):
                w = os.path.join(d, "w" + tool); os.makedirs(w, exist_ok=True)
                open(os.path.join(w, "f.txt"), "wb").write(l)
                if patch:
                    p = subprocess.run(args, cwd=w, input=patch, capture_output=True)
                    if p.returncode != 0: bad.append(f"{tool}: {p.stdout[:200]!r}{p.stderr[:200]!r}")
                if open(os.path.join(w, "f.txt"), "rb").read() != r: bad.append(f"{tool}: result differs")
            if bad:
                counts["fail"] += 1; failures.append((commit[:8], f, name, bad))
            else:
                counts["ok"] += 1

# Under --ignore-blank-lines: blank lines added and dropped at random.
rnd = random.Random(7)
def with_blanks(text, eol):
    out = []
    for line in text.split(b"\n"):
        if rnd.random() < 0.1: out.append(b"")
        if line == b"" and rnd.random() < 0.3: continue
        out.append(line)
    return eol.join(out)
with tempfile.TemporaryDirectory() as d:
    for commit, f in pairs[:limit]:
        left = git("show", f"{commit}^:{f}")
        right = git("show", f"{commit}:{f}")
        for eol, open_end in ((b"\n", False), (b"\r\n", False), (b"\n", True)):
            l, r = with_blanks(left, eol), with_blanks(right, eol)
            if open_end: r = r.rstrip(b"\n")
            a, b = os.path.join(d, "a", "f.txt"), os.path.join(d, "b", "f.txt")
            os.makedirs(os.path.dirname(a), exist_ok=True); os.makedirs(os.path.dirname(b), exist_ok=True)
            open(a, "wb").write(l); open(b, "wb").write(r)
            run = subprocess.run([TOOL, "-u", "--ignore-blank-lines", "a/f.txt", "b/f.txt"], cwd=d, capture_output=True)
            if run.returncode == 2:
                counts["skipped"] += 1; continue
            counts["checks"] += 1
            bad = []
            if (run.returncode == 1) != bool(run.stdout): bad.append(f"exit {run.returncode}")
            for tool, args in (("patch", ["patch", "-p1", "-s", "--fuzz=0"]),
                               ("git", ["git", "apply", "-p1", "--unidiff-zero", "--whitespace=nowarn", "-"])):
                w = os.path.join(d, "w" + tool); os.makedirs(w, exist_ok=True)
                open(os.path.join(w, "f.txt"), "wb").write(l)
                if run.stdout:
                    p = subprocess.run(args, cwd=w, input=run.stdout, capture_output=True)
                    if p.returncode != 0:
                        bad.append(f"{tool}: {p.stdout[:200]!r}{p.stderr[:200]!r}"); continue
                same = subprocess.run([TOOL, "--ignore-blank-lines", os.path.join(w, "f.txt"), b], capture_output=True)
                if same.returncode != 0: bad.append(f"{tool}: result differs under --ignore-blank-lines")
            if bad:
                counts["fail"] += 1; failures.append((commit[:8], f, "blank lines", bad))
            else:
                counts["ok"] += 1

print(counts)
for x in failures[:10]: print(x)
sys.exit(1 if failures else 0)
