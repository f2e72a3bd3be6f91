#!/usr/bin/env python3
"""Checks the three-way merge against real history.

For every merge commit with two parents in the given repositories, and for
every file both parents changed since their merge base, the three versions
(base, ours = first parent, theirs = second parent) are merged by
`velmarch-diff --merge` and by `git merge-file`; each result is compared with
the file as the merge commit has it, byte for byte. Both are also run with
--ours, which must agree exactly.

    python3 bench/merge/check-real-merges.py [--velmarch-diff PATH] [--verbose] [REPO...]

REPO defaults to the repository this script is in; --all-refs (the default)
walks the merges reachable from every ref. Prints the counts and, for the
cases where the two differ, the commit, the path and the kind of difference.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def git(repo, *args, check=True):
    result = subprocess.run(["git", "-C", repo, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if check and result.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)}: {result.stderr.decode(errors='replace')}")
    return result


def blob(repo, commit, path):
    """The file's bytes at commit, or None where it does not exist."""
    result = git(repo, "cat-file", "blob", f"{commit}:{path}", check=False)
    return result.stdout if result.returncode == 0 else None


def changed(repo, a, b):
    out = git(repo, "diff", "--no-renames", "--name-only", "-z", a, b).stdout
    return {p.decode() for p in out.split(b"\0") if p}


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return result.returncode, result.stdout


def conflict_lines(merged):
    """How many lines stand inside conflict markers."""
    inside, count = False, 0
    for line in merged.split(b"\n"):
        line = line.rstrip(b"\r")
        if line.startswith(b"<<<<<<<"):
            inside = True
        elif line.startswith(b">>>>>>>"):
            inside = False
        elif inside and not line.startswith(b"======="):
            count += 1
    return count


def is_binary(data):
    return b"\0" in data[:8000]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("repos", nargs="*", default=[ROOT])
    parser.add_argument("--velmarch-diff", default=os.path.join(ROOT, "build", "bin", "velmarch-diff"))
    parser.add_argument("--verbose", action="store_true", help="list every triple")
    args = parser.parse_args()

    counts = dict.fromkeys([
        "merges", "merges skipped (several merge bases)", "triples", "skipped (deleted on a side)",
        "skipped (binary)", "velmarch clean", "git clean", "velmarch clean & equal to committed",
        "git clean & equal to committed", "git clean & velmarch not", "velmarch clean & git not",
        "both clean & differ", "both conflict", "velmarch's conflicts larger than git's", "--ours differs"], 0)
    notes = []
    with tempfile.TemporaryDirectory() as tmp:
        files = [os.path.join(tmp, n) for n in ("ours", "base", "theirs")]
        for repo in args.repos:
            merges = git(repo, "log", "--all", "--merges", "--format=%H %P").stdout.decode().split("\n")
            for line in merges:
                fields = line.split()
                if len(fields) != 3:
                    continue  # none, or an octopus merge
                merge, ours, theirs = fields
                counts["merges"] += 1
                bases = git(repo, "merge-base", "--all", ours, theirs, check=False).stdout.decode().split()
                if len(bases) != 1:
                    counts["merges skipped (several merge bases)"] += 1
                    continue
                base = bases[0]
                for path in sorted(changed(repo, base, ours) & changed(repo, base, theirs)):
                    versions = [blob(repo, ours, path), blob(repo, base, path) or b"", blob(repo, theirs, path)]
                    committed = blob(repo, merge, path)
                    if versions[0] is None or versions[2] is None or committed is None:
                        counts["skipped (deleted on a side)"] += 1
                        continue
                    if any(is_binary(v) for v in versions):
                        counts["skipped (binary)"] += 1
                        continue
                    counts["triples"] += 1
                    for name, data in zip(files, versions):
                        with open(name, "wb") as f:
                            f.write(data)
                    labels = ["-L", "ours", "-L", "base", "-L", "theirs"]
                    v_status, v_out = run([args.velmarch_diff, "--merge", *labels, *files])
                    g_status, g_out = run(["git", "merge-file", "-p", *labels, *files])
                    if v_status not in (0, 1) or g_status < 0:
                        sys.exit(f"{merge[:10]} {path}: velmarch-diff exited {v_status}, git {g_status}")
                    v_clean, g_clean = v_status == 0, g_status == 0
                    counts["velmarch clean"] += v_clean
                    counts["git clean"] += g_clean
                    counts["velmarch clean & equal to committed"] += v_clean and v_out == committed
                    counts["git clean & equal to committed"] += g_clean and g_out == committed
                    where = f"{merge[:10]} {path}"
                    if g_clean and not v_clean:
                        counts["git clean & velmarch not"] += 1
                        notes.append(f"git clean, velmarch conflicts: {where}")
                    if v_clean and not g_clean:
                        counts["velmarch clean & git not"] += 1
                        kind = "equal to committed" if v_out == committed else "differs from committed"
                        notes.append(f"velmarch clean ({kind}), git conflicts: {where}")
                    if v_clean and g_clean and v_out != g_out:
                        counts["both clean & differ"] += 1
                        winner = ("velmarch" if v_out == committed else "git" if g_out == committed else "neither")
                        notes.append(f"both clean, results differ ({winner} equals committed): {where}")
                    if not v_clean and not g_clean:
                        counts["both conflict"] += 1
                        v_lines, g_lines = conflict_lines(v_out), conflict_lines(g_out)
                        if v_lines > g_lines:
                            counts["velmarch's conflicts larger than git's"] += 1
                            notes.append(f"conflict lines velmarch {v_lines} > git {g_lines}: {where}")
                    _, v_ours = run([args.velmarch_diff, "--merge", "--ours", *files])
                    _, g_ours = run(["git", "merge-file", "-p", "--ours", *files])
                    if v_ours != g_ours:
                        counts["--ours differs"] += 1
                        notes.append(f"--ours differs (conflict lines velmarch {conflict_lines(v_out)}, "
                                     f"git {conflict_lines(g_out)}): {where}")
                    if args.verbose:
                        print(f"{where}: velmarch {'clean' if v_clean else 'conflicts'}"
                              f"{' =' if v_out == committed else ''}, git {'clean' if g_clean else 'conflicts'}"
                              f"{' =' if g_out == committed else ''}")
    width = max(len(k) for k in counts)
    for key, value in counts.items():
        print(f"{key:<{width}}  {value}")
    for note in notes:
        print(note)
    return 1 if counts["git clean & velmarch not"] else 0


if __name__ == "__main__":
    sys.exit(main())
