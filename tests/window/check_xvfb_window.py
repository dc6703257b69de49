#!/usr/bin/env python3
"""The game's window on a virtual X server (Xvfb), as a new player would start it there.

Xvfb offers no direct rendering, so by default the game draws in software; --renderer gl
takes OpenGL all the same and --renderer software says so again. Each run must reach its
first frame, stop after the frames asked for, exit 0 and say how it draws. Skipped (77)
where xvfb-run is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile


def run(binary, data, extra):
    env = dict(os.environ, ZINDLEMARK_LAUNCH_TRACE="1", SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    # Under the sanitizers the X11 session's own libraries (D-Bus for the input method, the GL
    # driver SDL unloads again) leave allocations at exit that are not the game's; the game's
    # own memory is checked by every other test, which run on SDL's dummy driver.
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", binary, "--data-dir", data, "--frames", "20"] + extra
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    return p.returncode, p.stderr


def main():
    if len(sys.argv) != 2:
        print("usage: check_xvfb_window.py ZINDLEMARK_BINARY", file=sys.stderr)
        return 2
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed: skipped")
        return 77
    binary = sys.argv[1]
    failures = []
    cases = [
        ([], True),
        (["--renderer", "software"], True),
        (["--renderer", "gl"], False),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for i, (extra, software) in enumerate(cases):
            name = " ".join(extra) or "(no flag)"
            code, err = run(binary, os.path.join(tmp, "data%d" % i), extra)
            said_software = "renderer zindlemark software" in err
            if code != 0:
                failures.append("%s: exit %d\n%s" % (name, code, err))
            elif "launch-trace first-frame" not in err:
                failures.append("%s: no first frame was presented\n%s" % (name, err))
            elif said_software != software:
                failures.append("%s: expected %s drawing\n%s" % (name, "software" if software else "OpenGL", err))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
