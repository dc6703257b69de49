#!/usr/bin/env python3
"""The window's launch as a player meets it on a virtual display: every launch runs in its
own fresh Xvfb (the game is the server's first client, so no reset of the server is waited
for), with ZINDLEMARK_LAUNCH_TRACE set. Prints the median milliseconds from the spawn to each
launch phase (main, video, launched, window, renderer, drawn, first-frame, audio).

    bench/launch_fresh_xvfb.py build/release/apps/desktop/zindlemark 10 [--renderer gl]

bench_launch's Window benchmark measures the same phases with one server kept up for all
its launches.
"""
import statistics
import subprocess
import sys
import tempfile

# Runs inside xvfb-run: spawns the game and prints "phase milliseconds" lines.
CHILD = r"""
import os, subprocess, sys, time
env = dict(os.environ, ZINDLEMARK_LAUNCH_TRACE="1")
start = time.monotonic_ns()
p = subprocess.run(sys.argv[1:], env=env, capture_output=True, text=True)
for line in p.stderr.splitlines():
    w = line.split()
    if len(w) == 3 and w[0] == "launch-trace":
        print(w[1], (int(w[2]) - start) / 1e6)
sys.exit(p.returncode)
"""


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, runs, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    phases = {}
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, "-c", CHILD, binary,
                   "--data-dir", data, "--frames", "30"] + extra
            p = subprocess.run(cmd, capture_output=True, text=True)
            if p.returncode != 0:
                print("the game failed (exit %d):\n%s" % (p.returncode, p.stderr), file=sys.stderr)
                return 1
            for line in p.stdout.splitlines():
                name, ms = line.split()
                phases.setdefault(name, []).append(float(ms))
    order = sorted(phases.items(), key=lambda kv: statistics.median(kv[1]))
    print(" ".join("%s=%.1f" % (name, statistics.median(ms)) for name, ms in order))
    return 0


if __name__ == "__main__":
    sys.exit(main())
