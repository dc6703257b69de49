#!/usr/bin/env python3
"""Parameters are named, and named alike in a declaration and its definition.

check_tidy.py ROOT BUILD FOLDER... runs clang-tidy with the repository's .clang-tidy over
every source file under ROOT/FOLDER that BUILD/compile_commands.json compiles (each file once,
a few at a time) and prints one line per finding (FILE:LINE: message [check], FILE relative
to ROOT); exit 1 when there is one or when clang-tidy fails without saying why, 0 when there
is none. check_tidy.py --self-test ROOT plants a declaration whose definition renames its
parameter and a definition with an unnamed parameter beside a clean file, in a scratch tree
with ROOT's .clang-tidy, and checks that exactly the two planted findings are reported.
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FINDING = re.compile(r"^(.+?):(\d+):\d+: (?:warning|error): (.*?) \[([\w.,-]+)\]$")
WORKERS = max(1, min(4, os.cpu_count() or 1))


def sources(root, build, folders):
    """(file, directory it is compiled in) of each file under ROOT/FOLDER that the build
    compiles, each once, in order."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    prefixes = tuple(os.path.join(os.path.realpath(root), folder) + os.sep for folder in folders)
    seen = {}
    for e in entries:
        directory = e.get("directory", "")
        path = os.path.realpath(os.path.join(directory, e["file"]))
        if path.startswith(prefixes) and path not in seen:
            seen[path] = directory
    return list(seen.items())


def tidy_one(clang_tidy, build, path, directory):
    """clang-tidy's exit code and output for one file, run where the file is compiled (the
    paths it prints are relative to there)."""
    r = subprocess.run([clang_tidy, "-p", os.path.realpath(build), "--quiet", "--use-color=false", path],
                       capture_output=True, text=True, cwd=directory or None)
    return r.returncode, r.stdout, r.stderr


def findings(root, build, files, clang_tidy):
    """Every finding as 'FILE:LINE: message [check]', sorted and without repeats (a header's
    finding shows in each file that includes it)."""
    root = os.path.realpath(root)
    found = set()
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        runs = list(pool.map(lambda f: (*f, *tidy_one(clang_tidy, build, *f)), files))
    for path, directory, code, out, err in runs:
        mine = set()
        for line in out.splitlines():
            m = FINDING.match(line)
            if not m:
                continue
            where = os.path.relpath(os.path.realpath(os.path.join(directory, m.group(1))), root)
            mine.add(f"{where}:{m.group(2)}: {m.group(3)} [{m.group(4).split(',')[0]}]")
        if code != 0 and not mine:
            # A file clang cannot read or compile, a bad .clang-tidy: say so rather than pass.
            why = (err.strip() or out.strip() or f"exit {code}").splitlines()[-1]
            mine.add(f"{os.path.relpath(path, root)}:1: clang-tidy failed: {why}")
        found |= mine
    return sorted(found)


def check(root, build, folders):
    clang_tidy = shutil.which("clang-tidy")
    if not clang_tidy:
        print("check_tidy: clang-tidy is not installed (scripts/bootstrap installs it)")
        return 1
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        print(f"check_tidy: {build}/compile_commands.json is missing (configure with a preset)")
        return 1
    files = sources(root, build, folders)
    if not files:
        print(f"check_tidy: the build compiles nothing under {', '.join(folders)}")
        return 1
    bad = findings(root, build, files, clang_tidy)
    for line in bad:
        print(line)
    if bad:
        print(f"{len(bad)} findings in {len(files)} files (run: clang-tidy -p {build} FILE)", file=sys.stderr)
        return 1
    return 0


def self_test(root):
    clang_tidy = shutil.which("clang-tidy")
    if not clang_tidy:
        print("self-test: clang-tidy is not installed (scripts/bootstrap installs it)")
        return 1
    with tempfile.TemporaryDirectory() as scratch:
        shutil.copy(os.path.join(root, ".clang-tidy"), scratch)
        engine = os.path.join(scratch, "engine")
        os.mkdir(engine)
        planted = {
            "planted.h": "int twice(int value);\nint skip(int first, int second);\n",
            "planted.cpp": '#include "planted.h"\n'
                           "int twice(int x) { return 2 * x; }\n"
                           "int skip(int first, int) { return first; }\n",
            "clean.cpp": "int thrice(int value) { return 3 * value; }\n"
                         "int unused(int /*value*/) { return 0; }\n",
        }
        for name, text in planted.items():
            with open(os.path.join(engine, name), "w", encoding="utf-8") as f:
                f.write(text)
        commands = [{"directory": engine, "file": name, "command": f"c++ -std=c++20 -c {name}"}
                    for name in ("planted.cpp", "clean.cpp")]
        with open(os.path.join(scratch, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(commands, f)
        got = findings(scratch, scratch, sources(scratch, scratch, ["engine"]), clang_tidy)
    where = [g.split(": ", 1)[0] + " " + g.rsplit(" ", 1)[1] for g in got]
    want = ["engine/planted.cpp:3 [readability-named-parameter]",
            "engine/planted.h:1 [readability-inconsistent-declaration-parameter-name]"]
    if where != want:
        print(f"self-test: expected {want}, got {got}")
        return 1
    print("self-test: the renamed parameter and the unnamed one are reported, the clean file is not")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(argv[2])
    if len(argv) < 4 or not os.path.isdir(argv[1]) or not os.path.isdir(argv[2]):
        print("usage: check_tidy.py ROOT BUILD FOLDER... | --self-test ROOT", file=sys.stderr)
        return 2
    return check(argv[1], argv[2], argv[3:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
