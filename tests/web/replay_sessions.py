#!/usr/bin/env python3
"""The recorded sessions of tests/scenarios/sessions replayed by the WebAssembly build of the
program under Node, held to the same golden dumps as the native program: the random draws
(lrand48), the float sums of the frame step and every dump must come out byte for byte.

replay_sessions.py NODE PROGRAM_JS SESSIONS_DIR [NATIVE_PROGRAM] replays every session folder in a fresh data
directory (with its store-init.json and assets/ as the native test does) and prints one line
per dump that is missing, extra or different, with the first differing line; exit 1 on any.
With the native program it also has both draw the main menu (the software renderer, the
PNG decoder and writer compiled to WebAssembly) and compares the two PNG files byte for byte.
"""
import os
import subprocess
import sys
import tempfile


def first_difference(want, got):
    a, b = want.split("\n"), got.split("\n")
    for i in range(max(len(a), len(b))):
        if i < len(a) and i < len(b) and a[i] == b[i]:
            continue
        if i >= len(b):
            return "line %d: expected '%s', got the end of the file" % (i + 1, a[i])
        if i >= len(a):
            return "line %d: expected the end of the file, got '%s'" % (i + 1, b[i])
        return "line %d: expected '%s', got '%s'" % (i + 1, a[i], b[i])
    return "the same lines, different line ends"


def read_dir(path):
    out = {}
    for name in sorted(os.listdir(path)):
        p = os.path.join(path, name)
        if os.path.isfile(p):
            with open(p, encoding="utf-8", errors="replace") as f:
                out[name] = f.read()
    return out


def replay(node, program, session, work):
    out_dir, data = os.path.join(work, "out"), os.path.join(work, "data")
    os.makedirs(out_dir)
    cmd = [node, program, "--headless", "--data-dir", data]
    if os.path.exists(os.path.join(session, "store-init.json")):
        cmd += ["--store-init", os.path.join(session, "store-init.json")]
    cmd += ["--replay", os.path.join(session, "input.rec"), "--script", os.path.join(session, "check.txt")]
    env = dict(os.environ)
    env.pop("ZINDLEMARK_ASSETS", None)
    if os.path.isdir(os.path.join(session, "assets")):
        env["ZINDLEMARK_ASSETS"] = os.path.join(session, "assets")
    p = subprocess.run(cmd, cwd=out_dir, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                       timeout=120)
    return p, read_dir(out_dir)


def same_screenshot(node, program, native):
    script = "wait 2\ntap 240 460\nwait 1.5\nscreenshot shot.png\nquit\n"
    shots = {}
    with tempfile.TemporaryDirectory() as work:
        for name, cmd in (("web", [node, program]), ("native", [native])):
            cwd = os.path.join(work, name)
            os.makedirs(cwd)
            p = subprocess.run(cmd + ["--headless", "--data-dir", os.path.join(cwd, "data"), "--script", "-"],
                               cwd=cwd, input=script, capture_output=True, text=True, timeout=120)
            if p.returncode != 0:
                return ["screenshot: the %s program exited %d: %s" % (name, p.returncode, p.stderr[-500:])]
            with open(os.path.join(cwd, "shot.png"), "rb") as f:
                shots[name] = f.read()
    if shots["web"] != shots["native"]:
        return ["screenshot: the level select drawn under Node differs from the native program's (%d and %d bytes)"
                % (len(shots["web"]), len(shots["native"]))]
    print("screenshot: the level select is byte-identical (%d bytes)" % len(shots["web"]))
    return []


def main():
    if len(sys.argv) not in (4, 5):
        print("usage: replay_sessions.py NODE PROGRAM_JS SESSIONS_DIR [NATIVE_PROGRAM]", file=sys.stderr)
        return 2
    node, program, sessions = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    failures, replayed = [], 0
    for name in sorted(os.listdir(sessions)):
        session = os.path.join(sessions, name)
        if not os.path.isfile(os.path.join(session, "input.rec")):
            continue
        replayed += 1
        want = read_dir(os.path.join(session, "golden"))
        with tempfile.TemporaryDirectory() as work:
            p, got = replay(node, program, session, work)
        if p.returncode != 0:
            failures.append("%s: exit %d\n%s" % (name, p.returncode, p.stderr[-2000:]))
            continue
        for f in sorted(set(want) | set(got)):
            if f not in got:
                failures.append("%s: %s was not written" % (name, f))
            elif f not in want:
                failures.append("%s: %s has no golden" % (name, f))
            elif want[f] != got[f]:
                failures.append("%s: %s differs: %s" % (name, f, first_difference(want[f], got[f])))
        print("%s: %d dumps compared" % (name, len(want)))
    if len(sys.argv) == 5:
        failures += same_screenshot(node, program, os.path.abspath(sys.argv[4]))
    if replayed == 0:
        failures.append("no recorded session in %s" % sessions)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
