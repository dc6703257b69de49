#!/usr/bin/env python3
"""Every tracked C++ file is formatted with the repository's .clang-format.

check_format.py ROOT asks git for the tracked C++ files under ROOT (*.h, *.hpp, *.cpp, *.cc)
and clang-format whether each is formatted; it prints one line per file that is not, with
the command that formats it, and exits 1. Exit 0 when all are formatted; 77 (the test is
skipped) when ROOT is not a git checkout, since then nothing says which files are ours.
check_format.py --self-test checks, in a scratch checkout, that a badly formatted file is
named and a formatted one is not.
"""

import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
ENDINGS = ("*.h", "*.hpp", "*.cpp", "*.cc")


def tracked(root):
    r = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", *ENDINGS], capture_output=True)
    if r.returncode != 0:
        return None
    return sorted(f for f in r.stdout.decode().split("\0") if f)


def unformatted(root, files, clang_format):
    """The files clang-format would change, in order."""
    bad = []
    for start in range(0, len(files), 100):
        chunk = files[start:start + 100]
        r = subprocess.run([clang_format, "--dry-run", "--Werror", "--style=file", *chunk], cwd=root,
                           capture_output=True, text=True)
        if r.returncode == 0:
            continue
        reported = {line.split(":", 1)[0] for line in r.stderr.splitlines() if ": error: " in line}
        if not reported:
            # clang-format failed for another reason (a file it cannot read, a bad
            # .clang-format): say so rather than pass.
            raise RuntimeError("clang-format failed: " + (r.stderr.strip() or "exit %d" % r.returncode))
        bad.extend(f for f in chunk if f in reported)
    return bad


def check(root):
    clang_format = shutil.which("clang-format")
    if not clang_format:
        print("check_format: clang-format is not installed (scripts/bootstrap installs it)")
        return 1
    files = tracked(root)
    if files is None:
        print(f"check_format: {root} is not a git checkout; nothing to check")
        return SKIP
    try:
        bad = unformatted(root, files, clang_format)
    except RuntimeError as e:
        print(f"check_format: {e}")
        return 1
    for f in bad:
        print(f"{f}: not formatted with .clang-format (run: clang-format -i {f})")
    if bad:
        print(f"{len(bad)} of {len(files)} tracked C++ files are not formatted", file=sys.stderr)
        return 1
    return 0


def self_test(root):
    with tempfile.TemporaryDirectory() as scratch:
        shutil.copy(os.path.join(root, ".clang-format"), scratch)
        with open(os.path.join(scratch, "good.cpp"), "w") as f:
            f.write("int twice(int x) {\n    return 2 * x;\n}\n")
        with open(os.path.join(scratch, "bad.h"), "w") as f:
            f.write("int  twice( int x ){return 2*x;}\n")
        with open(os.path.join(scratch, "untracked.cpp"), "w") as f:
            f.write("int  not_ours( ){return 0;}\n")
        for args in (["init", "-q"], ["add", "good.cpp", "bad.h", ".clang-format"]):
            subprocess.run(["git", "-C", scratch, *args], check=True, capture_output=True)
        clang_format = shutil.which("clang-format")
        if not clang_format:
            print("self-test: clang-format is not installed (scripts/bootstrap installs it)")
            return 1
        got = unformatted(scratch, tracked(scratch), clang_format)
    if got != ["bad.h"]:
        print(f"self-test: expected only bad.h reported, got {got}")
        return 1
    print("self-test: the badly formatted tracked file is named, the others are not")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_format.py ROOT | --self-test ROOT", file=sys.stderr)
        return 2
    return check(argv[1])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
