#!/usr/bin/env python3
"""The game's window on a virtual X server (Xvfb), as a new player would start it there.

Xvfb offers no direct rendering, so by default the game draws in software; --renderer gl
takes OpenGL all the same and --renderer software says so again. Each run must reach its
first frame, stop after the frames asked for, exit 0 and say how it draws. With the frame
trace asked for, every frame shown prints one line, numbered from 1, whose drawing and
showing fit in its work; without it, none. Skipped (77) where xvfb-run is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def run(binary, data, extra, frame_trace):
    env = dict(os.environ, ZINDLEMARK_LAUNCH_TRACE="1", SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    env.pop("ZINDLEMARK_FRAME_TRACE", None)
    if frame_trace:
        env["ZINDLEMARK_FRAME_TRACE"] = "1"
    # Under the sanitizers the X11 session's own libraries (D-Bus for the input method, the GL
    # driver SDL unloads again) leave allocations at exit that are not the game's; the game's
    # own memory is checked by every other test, which run on SDL's dummy driver.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary, "--data-dir", data, "--frames", "20"] + extra
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stderr


def frame_trace_fault(err, wanted):
    """What is wrong with the frame trace lines in err, or None."""
    lines = [l.split() for l in err.splitlines() if l.startswith("frame-trace")]
    if not wanted:
        return "frame-trace lines without ZINDLEMARK_FRAME_TRACE" if lines else None
    if not lines:
        return "no frame-trace line"
    for n, w in enumerate(lines, start=1):
        if len(w) != 6 or not all(x.isdigit() for x in w[1:]):
            return "malformed: %s" % " ".join(w)
        frame, work, draw, show = (int(x) for x in w[1:5])
        if frame != n:
            return "frame %d numbered %d" % (n, frame)
        if draw + show > work:
            return "frame %d: drawing %d + showing %d ns past its work %d ns" % (n, draw, show, work)
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: check_xvfb_window.py ZINDLEMARK_BINARY", file=sys.stderr)
        return 2
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed: skipped")
        return 77
    binary = sys.argv[1]
    failures = []
    cases = [  # flags, draws in software, frame trace on
        ([], True, False),
        (["--renderer", "software"], True, True),
        (["--renderer", "gl"], False, True),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for i, (extra, software, trace) in enumerate(cases):
            name = " ".join(extra) or "(no flag)"
            code, err = run(binary, os.path.join(tmp, "data%d" % i), extra, trace)
            said_software = "renderer zindlemark software" in err
            trace_fault = frame_trace_fault(err, trace)
            if code != 0:
                failures.append("%s: exit %d\n%s" % (name, code, err))
            elif "launch-trace first-frame" not in err:
                failures.append("%s: no first frame was presented\n%s" % (name, err))
            elif said_software != software:
                failures.append("%s: expected %s drawing\n%s" % (name, "software" if software else "OpenGL", err))
            elif trace_fault:
                failures.append("%s: frame trace: %s\n%s" % (name, trace_fault, err))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
