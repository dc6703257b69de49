#!/usr/bin/env python3
"""The window's frame times on a virtual display: the real program, full screen on a
1920 x 1080 Xvfb, replays a recorded session with ZINDLEMARK_FRAME_TRACE set, and this
prints how many of its frames took longer than one frame at 60 Hz (16.7 ms of work:
events, game steps, drawing and showing), the worst ones and the percentiles. On a busy
machine a frame also waits for a core; the frames whose processor time (all threads)
passes 16.7 ms are the ones that cost too much whatever the load.

    bench/frame_times_xvfb.py build/release/apps/desktop/zindlemark [--frames 1200]
        [--session bench/sessions/classic-levels-1-3.rec] [--size 1920x1080] [-- GAME ARGS]

Run it under `taskset -c 0-1` to see the window on two cores (the renderer's threads
follow the affinity mask). The first frame is counted like every other: a player sees it.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

LATE_NS = 1e9 / 60


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("--frames", type=int, default=1200)
    ap.add_argument("--session", default=os.path.join(here, "sessions", "classic-levels-1-3.rec"))
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("game_args", nargs="*")
    a = ap.parse_args()
    if a.frames < 1:
        ap.error("--frames must be at least 1")
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, ZINDLEMARK_FRAME_TRACE="1")
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {a.size}x24", a.binary, "--fullscreen", "--data-dir", data,
               "--replay", a.session, "--frames", str(a.frames)] + a.game_args
        p = subprocess.run(cmd, env=env, capture_output=True, text=True)
    frames = []
    for line in p.stderr.splitlines():
        w = line.split()
        if len(w) == 6 and w[0] == "frame-trace":
            frames.append(tuple(int(x) for x in w[1:]))
    if p.returncode != 0 or not frames:
        sys.stderr.write(p.stderr[-2000:])
        print(f"the game exited {p.returncode} with {len(frames)} traced frames", file=sys.stderr)
        return 1
    work = [f[1] for f in frames]
    late = [f for f in frames if f[1] > LATE_NS]
    costly = [f for f in frames[1:] if f[4] > LATE_NS]  # the first line's processor counts from the start
    q = statistics.quantiles(work, n=100) if len(work) > 1 else work * 99
    print(f"{len(frames)} frames at {a.size}: {len(late)} over 16.7 ms ({len(costly)} after the first over 16.7 ms "
          f"of processor time); work median {statistics.median(work) / 1e6:.2f} ms, "
          f"p99 {q[98] / 1e6:.2f} ms, max {max(work) / 1e6:.2f} ms; "
          f"draw median {statistics.median(f[2] for f in frames) / 1e6:.2f} ms, "
          f"show median {statistics.median(f[3] for f in frames) / 1e6:.2f} ms; "
          f"processor {sum(f[4] for f in frames) / 1e9:.2f} s in all")
    for n, w, d, s, c in sorted(frames, key=lambda f: -f[1])[:8]:
        print(f"  frame {n}: work {w / 1e6:.2f} ms (draw {d / 1e6:.2f}, show {s / 1e6:.2f}; processor {c / 1e6:.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
