#!/usr/bin/env python3
"""Rooms only look down.

Every folder of our sources is a room, and a room includes only the rooms below it. Lowest
first:

    engine -> game/host -> game/shell -> game/screens -> game/classic, game/slice -> game/app
           -> apps/*, tools/*, bench

game/classic and game/slice stand side by side and never include each other; each program
folder (apps/desktop, apps/web, tools/levels, tools/assetgen, bench) is a room of its own at the top.
Tests may include anything. Inside the engine the folders are one room.

The plain rules of a board (PLAIN below) need no scene, timer or sprite: nothing they
include, directly or through other headers, may come from the engine's scene, action or
director folders, so the level tools can use them as they are.

check_rooms.py ROOT reads every `#include "..."` of the C++ files under ROOT and prints one
line per include that looks up or sideways (FILE:LINE: what and why); exit 1 when there is
one, 0 when there is none. check_rooms.py --self-test plants good and bad includes in a
scratch tree and checks that exactly the bad ones are reported.
"""

import os
import re
import sys
import tempfile

ORDER = "engine -> game/host -> game/shell -> game/screens -> game/classic, game/slice -> game/app -> apps, tools, bench"

# (folder, rank). A file belongs to the longest folder that prefixes its path.
ROOMS = [
    ("engine", 0),
    ("game/host", 1),
    ("game/shell", 2),
    ("game/screens", 3),
    ("game/classic", 4),
    ("game/slice", 4),
    ("game/app", 5),
    ("apps/desktop", 6),
    ("apps/web", 6),
    ("tools/assetgen", 6),
    ("tools/levels", 6),
    ("bench", 6),
    ("tests", 7),
]
# Top folders whose every file must sit in a room (anything else is outside our sources,
# such as a library's header named in quotes).
OURS = ("engine", "game", "apps", "tools", "bench", "tests")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")
PLAIN = (
    "game/classic/ClassicRules.h",
    "game/classic/ClassicRules.cpp",
    "game/classic/BoardCell.h",
    "game/classic/BoardConstants.h",
    "game/classic/ClassicTags.h",
    "game/classic/ClassicBoardSim.h",
)
NOT_FOR_PLAIN = ("engine/scene/", "engine/action/", "engine/director/")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def room_of(path):
    """The room (folder, rank) of a path relative to the root; None outside our sources,
    ("?", -1) for a file of ours that is in no room."""
    best = None
    for folder, rank in ROOMS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, rank)
    if best:
        return best
    top = path.split("/", 1)[0]
    if top in OURS and "/" in path:
        return ("?", -1)
    return None


def may_include(src, dst):
    if src[0] == dst[0]:
        return True
    if src[0] == "tests":
        return True
    return dst[1] < src[1]


def resolve(root, including, name):
    """The included file's path relative to root: beside the including file when it is
    there, else from the root (as the build's include path has it)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.isfile(os.path.join(root, beside)):
        return beside.replace(os.sep, "/")
    return os.path.normpath(name).replace(os.sep, "/")


def sources(root):
    for top in OURS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for f in sorted(filenames):
                if f.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def quoted_includes(root, rel):
    """(line number, resolved path) of every quoted include of a file."""
    out = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                out.append((number, resolve(root, rel, m.group(1))))
    return out


def check_plain(root, rel):
    """The first include chain from a plain file into the scene, action or director."""
    seen = set()
    todo = [(rel, [])]
    while todo:
        current, chain = todo.pop(0)
        if current in seen or not os.path.isfile(os.path.join(root, current)):
            continue
        seen.add(current)
        for number, target in quoted_includes(root, current):
            step = chain + [(current, number, target)]
            if target.startswith(NOT_FOR_PLAIN):
                return step
            todo.append((target, step))
    return None


def check(root):
    """Every problem as 'FILE:LINE: message', in file order."""
    problems = []
    for rel in PLAIN:
        if not os.path.isfile(os.path.join(root, rel)):
            continue
        chain = check_plain(root, rel)
        if chain:
            first = chain[0]
            via = " via ".join(f"{c}:{n}" for c, n, _ in chain[1:])
            problems.append(f"{first[0]}:{first[1]}: the plain rules reach {chain[-1][2]}"
                            + (f" (through {via})" if via else "")
                            + "; they may use nothing of the engine's scene, action or director")
    for rel in sources(root):
        src = room_of(rel)
        if src == ("?", -1):
            folder = os.path.dirname(rel)
            problems.append(f"{rel}:1: {folder} is not a room (the rooms: {ORDER})")
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, rel, m.group(1))
                dst = room_of(target)
                if dst is None:
                    continue
                if dst == ("?", -1):
                    problems.append(f"{rel}:{number}: includes {target}, which is in no room")
                elif not may_include(src, dst):
                    way = "beside" if dst[1] == src[1] else "above"
                    problems.append(
                        f"{rel}:{number}: {src[0]} includes {target} of {dst[0]}, a room {way} it "
                        f"(rooms only look down: {ORDER})")
    return problems


# --- self-test ----------------------------------------------------------------------------

# (including file, include as written, reported?)
CASES = [
    ("game/shell/A.cpp", "game/host/HostBridge.h", False),
    ("game/shell/A.cpp", "engine/base/Log.h", False),
    ("game/shell/A.cpp", "B.h", False),  # beside it, same room
    ("game/screens/A.cpp", "game/shell/GlobalStatic.h", False),
    ("game/classic/A.cpp", "game/screens/PopupBoard.h", False),
    ("game/slice/A.cpp", "game/screens/PopupBoard.h", False),
    ("game/app/A.cpp", "game/classic/GamePlayingLayer.h", False),
    ("game/app/A.cpp", "game/slice/GlobalData.h", False),
    ("apps/desktop/A.cpp", "game/app/AppDelegate.h", False),
    ("tools/levels/A.cpp", "game/classic/ClassicRules.h", False),
    ("bench/A.cpp", "game/app/AppDelegate.h", False),
    ("tests/classic/A.cpp", "game/app/AppDelegate.h", False),
    ("tests/classic/A.cpp", "tools/levels/Checker.h", False),
    ("engine/scene/A.cpp", "engine/base/Log.h", False),
    ("game/classic/A.cpp", "gtest/gtest.h", False),  # not ours
    ("game/host/A.cpp", "game/shell/GlobalStatic.h", True),
    ("game/shell/A.cpp", "game/classic/GamePlayingLayer.h", True),
    ("game/shell/A.cpp", "game/screens/EnterLogoLayer.h", True),
    ("game/shell/A.cpp", "game/slice/GlobalData.h", True),
    ("game/shell/A.cpp", "../classic/GamePlayingLayer.h", True),  # relative, still up
    ("game/screens/A.cpp", "game/classic/GamePlayingLayer.h", True),
    ("game/classic/A.cpp", "game/slice/GlobalData.h", True),
    ("game/slice/A.cpp", "game/classic/GamePlayingLayer.h", True),
    ("game/classic/A.cpp", "game/app/AppDelegate.h", True),
    ("engine/scene/A.cpp", "game/host/HostBridge.h", True),
    ("game/app/A.cpp", "apps/desktop/DesktopOptions.h", True),
    ("tools/levels/A.cpp", "tools/assetgen/Canvas.h", True),
    ("bench/A.cpp", "tests/support/EngineFixture.h", True),
    ("game/screens/A.cpp", "game/misc/Helpers.h", True),  # no such room
    ("game/classic/ClassicRules.cpp", "engine/base/Random.h", False),
    ("game/classic/ClassicRules.cpp", "engine/scene/Node.h", True),  # the rules stay plain
    ("game/classic/ClassicRules.h", "game/classic/Helper.h", False),
]


def self_test():
    failures = []
    for including, name, bad in CASES:
        with tempfile.TemporaryDirectory() as root:
            target = name
            if name.startswith("."):
                target = os.path.normpath(os.path.join(os.path.dirname(including), name))
            for rel in (including, target, "game/shell/B.h"):
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "a", encoding="utf-8") as f:
                    f.write("// a file\n")
            with open(os.path.join(root, including), "w", encoding="utf-8") as f:
                f.write(f'// line 1\n#include <vector>\n#include "{name}"\n')
            # The planted target itself may be outside every room ("game/misc"): only the
            # including file's line is asked about.
            problems = [p for p in check(root) if p.startswith(including + ":")]
            expected = [f"{including}:3:"] if bad else []
            got = [p.split(" ", 1)[0] for p in problems]
            if got != expected:
                failures.append(f"{including} including \"{name}\": expected {expected or 'no report'}, "
                                f"got {problems or 'no report'}")
    for f in failures:
        print("self-test: " + f)
    print(f"self-test: {len(CASES) - len(failures)} of {len(CASES)} cases as expected")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_rooms.py ROOT | --self-test", file=sys.stderr)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
