#!/usr/bin/env python3
"""The key-value store of the program under Node (the WebAssembly build's medium: a JSON file
in the data directory). node_store.py NODE PROGRAM_JS checks that what one run flushed the
next run reads, that a run leaves no partial file behind, and that a damaged file is moved
aside as it was found, with one line saying so, while the run goes on with a fresh store.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile


def run(node, program, data, script, store_init=None):
    cmd = [node, program, "--headless", "--data-dir", data]
    if store_init:
        cmd += ["--store-init", store_init]
    cmd += ["--script", "-"]
    return subprocess.run(cmd, input=script, capture_output=True, text=True, timeout=120)


def main():
    if len(sys.argv) != 3:
        print("usage: node_store.py NODE PROGRAM_JS", file=sys.stderr)
        return 2
    node, program = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        init = os.path.join(work, "init.json")
        with open(init, "w") as f:
            json.dump({"Mode1_Level": 7, "Mode1_Level3_Star": 2}, f)
        first = run(node, program, data, "quit\n", init)
        second = run(node, program, data, "dump store\nquit\n")
        got = json.loads(second.stdout) if second.returncode == 0 else None
        if first.returncode != 0 or got != {"Mode1_Level": 7, "Mode1_Level3_Star": 2}:
            failures.append("a flushed value is not read by the next run: exit %d/%d, store %r, %s"
                            % (first.returncode, second.returncode, got, second.stderr.strip()))
        if glob.glob(os.path.join(data, "*.partial")):
            failures.append("a partial file was left in the data directory")

        damaged = os.path.join(data, "keyvalue.json")
        with open(damaged, "w") as f:
            f.write("[1, 2")
        third = run(node, program, data, "dump store\nquit\n")
        aside = glob.glob(damaged + ".damaged-*")
        lines = [l for l in third.stderr.splitlines() if "could not be read" in l]
        if third.returncode != 0 or third.stdout.strip() != "{}":
            failures.append("a damaged store did not give a fresh one: exit %d, %r" % (third.returncode, third.stdout))
        if len(aside) != 1 or open(aside[0]).read() != "[1, 2":
            failures.append("the damaged file was not moved aside as it was: %r" % aside)
        if len(lines) != 1 or "moved to" not in lines[0]:
            failures.append("expected one line saying the store could not be read and where it went: %r"
                            % third.stderr)
    for f in failures:
        print(f)
    if not failures:
        print("the store under Node keeps flushed values and moves a damaged file aside")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
