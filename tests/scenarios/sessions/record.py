#!/usr/bin/env python3
"""Records the sessions of this folder again by playing the real game headless.

    tests/scenarios/sessions/record.py BIN SESSION OUTDIR

BIN is a built zindlemark, SESSION one of the folder names below, OUTDIR where input.rec
(and a screenshot per checkpoint, to look at) go. The player talks to `--script -`: it
advances frames, reads `dump scene` / `dump board` to see where it is, taps the buttons and
swipes the swap that best serves (or, to lose, least serves) the level's first target, and
`--record` keeps every input event. Only needed when the game changes so much that a
recording no longer tells its story (a win that no longer wins); then copy input.rec into the
session, check that check.txt's frames still land on its checkpoints (the screenshots and the
printed frames say where), and run scripts/refresh-sessions.
"""
import json
import os
import shutil
import subprocess
import sys

COLS, CELLS = 7, 56


class Game:
    def __init__(self, binary, out, name, host=(), store_init=None):
        data = os.path.join(out, name + ".data")
        shutil.rmtree(data, ignore_errors=True)
        args = [binary, "--headless", "--data-dir", data, "--script", "-",
                "--record", os.path.join(out, "input.rec")]
        if store_init:
            args += ["--store-init", store_init]
        self.out, self.name = out, name
        self.p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=open(data + ".log", "w"), text=True, bufsize=1)
        for h in host:
            self.cmd("host " + h)

    def cmd(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def dump(self, kind):
        # Dumps are two-space indented: a value ends on a line of its own at column 0.
        self.cmd("dump " + kind)
        text = ""
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the game ended")
            text += line
            if line in ("}\n", "]\n", "null\n", "[]\n"):
                return json.loads(text)

    def frames(self, n):
        self.cmd("frames %d" % n)

    def tap(self, x, y):
        self.cmd("tap %g %g" % (x, y))

    def mark(self, what):
        s = self.dump("scene")
        self.cmd("screenshot %s" % os.path.join(self.out, "%s-%d.png" % (what.replace(" ", "-"), s["frame"])))
        print("%s: %s at frame %d" % (self.name, what, s["frame"]))

    def close(self):
        self.cmd("quit")
        self.p.stdin.close()
        self.p.wait()


def layers(s):
    sc = s["scene"]
    if not sc or sc["type"].startswith("Transition"):
        return []
    return [c["type"] for c in sc["children"]]


def popups(s):
    sc = s["scene"]
    return [cc["type"] for c in sc["children"] for cc in c["children"]] if layers(s) else []


def wait_until(g, pred, step=10, limit=6000):
    for _ in range(0, limit, step):
        if pred(g.dump("scene")):
            return
        g.frames(step)
    raise RuntimeError("%s: waited %d frames in vain" % (g.name, limit))


def to_level_select(g):
    wait_until(g, lambda s: "EnterLogoLayer" in layers(s))
    g.frames(30)
    g.tap(240, 460)  # Play
    wait_until(g, lambda s: "SelectLevelLayer" in layers(s))
    g.frames(20)


def row(c):
    return c // COLS


def line_cells(k, c):
    kind = k[c]
    if kind < 1 or kind > 6:
        return []
    h, v = [c], [c]
    x = c - 1
    while x >= 0 and row(x) == row(c) and k[x] == kind:
        h.append(x)
        x -= 1
    x = c + 1
    while x < CELLS and row(x) == row(c) and k[x] == kind:
        h.append(x)
        x += 1
    y = c - COLS
    while y >= 0 and k[y] == kind:
        v.append(y)
        y -= COLS
    y = c + COLS
    while y < CELLS and k[y] == kind:
        v.append(y)
        y += COLS
    out = h if len(h) >= 3 else []
    if len(v) >= 3:
        out += v[1:] if out else v
    return out


def moves(b):
    """Every accepted swap of a settled board with the kinds it cuts."""
    k = [c["kind"] if c["state"] == 1 else 0 for c in b["m_cell"]]
    res = []
    for a in range(CELLS):
        for n in (a + 1, a + COLS):
            if n >= CELLS or (n == a + 1 and row(a) != row(n)) or k[a] < 1 or k[n] < 1:
                continue
            kk = list(k)
            kk[a], kk[n] = kk[n], kk[a]
            cut = set(line_cells(kk, a)) | set(line_cells(kk, n))
            if k[a] == 7 or k[n] == 7:
                cut = set(range(CELLS))
            if cut:
                res.append((a, n, [kk[c] for c in cut]))
    return res


def settled(b):
    return (b["m_bBoardSettled"] and not b["m_pKnife"] and not b["m_bSpecialCheck"]
            and all(c["state"] != 0 for c in b["m_cell"]))


def wait_settled(g, step=5, limit=3000):
    for _ in range(0, limit, step):
        b = g.dump("board")
        if b is None:
            return None
        if settled(b):
            g.frames(step)
            b2 = g.dump("board")
            if b2 and settled(b2):
                return b2
        g.frames(step)
    return None


def play_level(g, want=4, lose=False):
    """Swipes until the board decides, serving (or starving) the fruit kind want (4: kiwi)."""
    wait_until(g, lambda s: "GamePlayingLayer" in layers(s) and "TargetShowLayer" not in popups(s), step=5)
    for _ in range(60):
        b = wait_settled(g)
        if b is None or b["m_bGameOver"] or b["m_bLevelDone"] or b["m_nMoves"] <= 0:
            return
        ms = moves(b)
        if lose:  # few of the wanted kind, few fruit, high on the board (short cascades)
            ms.sort(key=lambda m: sum(x == want for x in m[2]) * 100 + len(m[2]) * 10 + max(m[0], m[1]) // COLS)
        else:
            ms.sort(key=lambda m: -sum(x == want for x in m[2]) * 100 - len(m[2]))
        a, c, _ = ms[0]
        A, C = b["m_cell"][a], b["m_cell"][c]
        # A short flick from the fruit 70% of the way into its neighbour, as a player swipes.
        g.cmd("drag %g %g %g %g 0.0667" % (A["x"], A["y"], A["x"] + (C["x"] - A["x"]) * 0.7,
                                            A["y"] + (C["y"] - A["y"]) * 0.7))
        g.frames(30)


def won_level_1(binary, out):
    g = Game(binary, out, "won-level-1")
    to_level_select(g)
    g.tap(100, 600)  # level 1
    play_level(g)
    g.mark("cleared")
    wait_until(g, lambda s: "CompletePlayingLayer" in layers(s))
    g.frames(60)
    g.mark("result")
    g.tap(360, 290)  # Next
    wait_until(g, lambda s: layers(s) == ["GamePlayingLayer"])
    g.frames(30)
    g.mark("level 2")
    g.close()


def lost_level_10(binary, out):
    init = os.path.join(out, "store-init.json")
    with open(init, "w") as f:
        f.write('{"Mode1_Level": 10}\n')
    g = Game(binary, out, "lost-level-10", host=["GetVideoADStatus 1"], store_init=init)
    to_level_select(g)
    g.tap(194, 406)  # level 10
    play_level(g, lose=True)
    wait_until(g, lambda s: "WatchAdLayer" in popups(s))
    g.frames(40)
    g.mark("offer")
    g.tap(420, 580)  # the offer's close button: no revive
    wait_until(g, lambda s: "CompletePlayingLayer" in layers(s))
    g.frames(60)
    g.mark("result")
    g.tap(330, 284)  # Replay
    wait_until(g, lambda s: layers(s) == ["GamePlayingLayer"])
    g.frames(30)
    g.mark("level 10 again")
    g.close()


def select_pages_pause(binary, out):
    g = Game(binary, out, "select-pages-pause")
    to_level_select(g)
    g.cmd("drag 400 400 80 400 0.3")
    g.frames(60)
    g.mark("page 2")
    g.cmd("drag 80 400 400 400 0.3")
    g.frames(60)
    g.tap(50, 680)  # Back
    wait_until(g, lambda s: "EnterLogoLayer" in layers(s))
    g.frames(30)
    g.mark("menu")
    g.tap(240, 460)
    wait_until(g, lambda s: "SelectLevelLayer" in layers(s))
    g.frames(20)
    g.tap(100, 600)
    wait_until(g, lambda s: "GamePlayingLayer" in layers(s) and "TargetShowLayer" not in popups(s), step=5)
    g.frames(10)
    g.tap(416, 710)  # pause
    g.frames(60)
    g.mark("paused")
    g.tap(450, 460)  # the popup's close button
    g.frames(60)
    g.mark("resumed")
    g.close()


def gift_level_5(binary, out):
    init = os.path.join(out, "store-init.json")
    with open(init, "w") as f:
        f.write('{"Mode1_Level": 5, "Mode1_Level0_Star": 3, "Mode1_Level1_Star": 2, '
                '"Mode1_Level2_Star": 1, "Mode1_Level3_Star": 3}\n')
    g = Game(binary, out, "gift-level-5", host=["GetGiftADStatus 1"], store_init=init)
    to_level_select(g)
    g.tap(100, 500)  # level 5
    wait_until(g, lambda s: "LevelBeginLayer" in popups(s))
    g.frames(40)
    g.mark("gift")
    g.tap(240, 480)  # open the gift
    g.frames(90)
    g.mark("opened")
    g.tap(240, 300)  # Play
    g.frames(120)
    g.mark("playing")
    g.close()


SESSIONS = {"won-level-1": won_level_1, "lost-level-10": lost_level_10,
            "select-pages-pause": select_pages_pause, "gift-level-5": gift_level_5}

if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[2] not in SESSIONS:
        sys.exit("usage: record.py BIN SESSION OUTDIR (SESSION: %s)" % ", ".join(SESSIONS))
    os.makedirs(sys.argv[3], exist_ok=True)
    SESSIONS[sys.argv[2]](sys.argv[1], sys.argv[3])
