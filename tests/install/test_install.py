"""The installed game as a player meets it: `cmake --install` of this build into a
temporary prefix, which is then moved (nothing may point back at the build or at the
first prefix), and the installed program run from an empty folder with a clean
environment. Also the manual page, the menu entry and the AppStream data as installed.

    python3 test_install.py --build BUILD_DIR --version VERSION
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing of ours in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout  # noqa: E402

ARGS = None

# Main menu -> Play -> level 1: the player's first steps, with a dump at each screen.
SCRIPT = """wait 2
dump scene {out}/menu.json
tap 240 460
wait 2
dump scene {out}/select.json
tap 100 599
wait 2
dump board {out}/board.json
screenshot {out}/board.png
quit
"""


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def clean_env(home, **extra):
    """What a fresh login has: a PATH and a home, nothing of ours."""
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "LC_ALL": "C.UTF-8"}
    env.update(extra)
    return env


def shift_first_level_moves(plist_path, by):
    """Adds `by` to level 1's move count in a classic level file; returns the new count."""
    with open(plist_path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"<key>Moves</key>\s*<string>(\d+)</string>", text)
    if not m:
        raise AssertionError(f"{plist_path}: no Moves key")
    moves = int(m.group(1)) + by
    with open(plist_path, "w", encoding="utf-8") as f:
        f.write(text[: m.start(1)] + str(moves) + text[m.end(1) :])
    return moves


def promised_exports():
    """The names the library's export map makes global (the README's promise)."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "game", "host",
                          "libzindlemark.map")
    with open(source, encoding="utf-8") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    block = re.search(r"global:(.*?)local:", text, re.S)
    return [name.strip() for name in block.group(1).split(";") if name.strip()]


class InstalledGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="zm-install-")
        tmp = cls.tmp.name
        first = os.path.join(tmp, "first-prefix")
        r = run(["cmake", "--install", ARGS.build, "--prefix", first])
        if r.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{r.stdout}{r.stderr}")
        cls.prefix = os.path.join(tmp, "moved-prefix")
        os.rename(first, cls.prefix)
        cls.program = os.path.join(cls.prefix, "games", "zindlemark")
        cls.assets = os.path.join(cls.prefix, "share", "zindlemark")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_every_file_is_where_a_player_expects_it(self):
        expected = layout.game_files(os.path.join(ARGS.build, "assets"))
        installed = layout.files_under(self.prefix)
        self.assertEqual(sorted(installed - expected), [], "installed but not expected")
        self.assertEqual(sorted(expected - installed), [], "expected but not installed")
        self.assertTrue(os.access(self.program, os.X_OK))
        for n in layout.ICON_SIZES:
            icon = self.path("share", "icons", "hicolor", f"{n}x{n}", "apps", "zindlemark.png")
            self.assertEqual(layout.png_size(icon), (n, n), icon)

    def test_the_tools_come_only_with_their_component(self):
        tools = os.path.join(self.tmp.name, "tools-prefix")
        r = run(["cmake", "--install", ARGS.build, "--prefix", tools, "--component", "tools"])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(sorted(layout.files_under(tools)), ["bin/zindlemark-assetgen", "bin/zindlemark-levels"])
        r = run([os.path.join(tools, "bin", "zindlemark-assetgen"), "--help"])
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_the_moved_program_needs_nothing_of_the_build_or_the_first_prefix(self):
        r = run(["ldd", self.program])
        self.assertEqual(r.returncode, 0, r.stderr)
        # The game is linked into the program; libzindlemark.so is the JVM host's alone.
        self.assertNotIn("libzindlemark", r.stdout)
        self.assertNotIn("not found", r.stdout)
        # SDL_mixer and the decoders only it needs are opened after the first frame, not at
        # start (SDL2's sound servers bring some codecs of their own: FLAC, vorbis, mpg123).
        for name in ("libSDL2_mixer", "libfluidsynth", "libmodplug", "libopusfile", "libvorbisfile"):
            self.assertNotIn(name, r.stdout)

    def test_the_moved_program_opens_its_window_from_the_installed_module(self):
        # The window's code is a module the program finds from its own place: the moved
        # prefix still has a window (SDL's dummy video driver: no display needed), and a
        # headless run of the same program never loads it.
        home = os.path.join(self.tmp.name, "home-window")
        os.makedirs(home, exist_ok=True)
        env = clean_env(home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", LD_DEBUG="files")
        r = run([self.program, "--frames", "5"], cwd=home, env=env, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        loaded = {os.path.normpath(f) for f in re.findall(r"file=(\S+) \[", r.stderr)}
        module = self.path("lib", layout.multiarch(), "zindlemark", "zindlemark-window.so")
        self.assertIn(module, loaded)
        r = run([self.program, "--headless", "--frames", "5"], cwd=home, env=env, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr[-2000:])
        loaded = re.findall(r"file=(\S+) \[", r.stderr)
        self.assertIn("libsqlite3.so.0", loaded)
        self.assertEqual([f for f in loaded if "zindlemark-window" in f or "libSDL2" in f or "libX11" in f], [])

    def test_the_library_exports_only_what_its_host_calls(self):
        # The JNI entry points, the host bridge's C functions and the version functions:
        # no test hook, no engine or C++ symbol a host could call into by mistake.
        library = self.path("lib", layout.multiarch(), "jni", "libzindlemark.so")
        r = run(["nm", "-D", "--defined-only", library])
        self.assertEqual(r.returncode, 0, r.stderr)
        exported = sorted(line.split()[-1] for line in r.stdout.splitlines() if line.strip())
        self.assertEqual(exported, sorted(promised_exports()))
        self.assertEqual([n for n in exported if n.startswith(("zm_test_", "_Z"))], [])

    def test_it_plays_from_another_folder_with_a_clean_environment(self):
        # Level 1 of the installed level file gets a move count of its own, and a player's
        # replacement folder another: the board shows which file the game read.
        installed = os.path.join(self.assets, "LevelOfClassic.plist")
        override = os.path.join(self.tmp.name, "my-art")
        os.makedirs(override)
        shutil.copy(installed, override)
        replaced = shift_first_level_moves(os.path.join(override, "LevelOfClassic.plist"), 22)
        own = shift_first_level_moves(installed, 11)

        cases = [
            ("installed files", {}, own),
            ("ZINDLEMARK_ASSETS first", {"ZINDLEMARK_ASSETS": override}, replaced),
        ]
        for name, extra, moves in cases:
            with self.subTest(name):
                case = tempfile.mkdtemp(dir=self.tmp.name)
                home, out, elsewhere = (os.path.join(case, d) for d in ("home", "out", "elsewhere"))
                for d in (home, out, elsewhere):
                    os.makedirs(d)
                script = os.path.join(case, "script.txt")
                with open(script, "w") as f:
                    f.write(SCRIPT.format(out=out))
                r = run([self.program, "--headless", "--script", script], cwd=elsewhere,
                        env=clean_env(home, **extra), timeout=120)
                self.assertEqual(r.returncode, 0, r.stderr)
                problems = [l for l in r.stderr.splitlines() if l.startswith(("[error]", "[warning]"))]
                self.assertEqual(problems, [], "the installed game complained")

                def screen(dump):
                    with open(os.path.join(out, dump)) as f:
                        return json.load(f)["scene"]["children"][0]["type"]

                self.assertEqual(screen("menu.json"), "EnterLogoLayer")
                self.assertEqual(screen("select.json"), "SelectLevelLayer")
                with open(os.path.join(out, "board.json")) as f:
                    board = json.load(f)
                self.assertEqual((board["board"], board["m_nLevel"], board["m_nMoves"]), ("classic", 0, moves))
                self.assertEqual(layout.png_size(os.path.join(out, "board.png")), (480, 800))
                # Progress went where the manual says, and nothing into the working folder.
                store = os.path.join(home, ".local", "share", "zindlemark", "keyvalue.sqlite")
                self.assertTrue(os.path.isfile(store), store)
                self.assertEqual(os.listdir(elsewhere), [])

    def test_it_reports_the_builds_version(self):
        installed = run([self.program, "--version"], env=clean_env(self.tmp.name))
        built = run([os.path.join(ARGS.build, "apps", "desktop", "zindlemark"), "--version"])
        self.assertEqual(installed.returncode, 0, installed.stderr)
        self.assertEqual(installed.stdout, built.stdout)
        self.assertTrue(installed.stdout.startswith(f"zindlemark {ARGS.version}"), installed.stdout)

    def test_the_manual_page_renders_and_covers_every_flag_of_help(self):
        page = self.path("share", "man", "man6", "zindlemark.6.gz")
        r = run(["man", "--warnings", "-l", page],
                env=clean_env(self.tmp.name, MANWIDTH="80", MANPAGER="cat", PAGER="cat"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "", "groff warnings")
        text = r.stdout
        for section in ("NAME", "SYNOPSIS", "OPTIONS", "KEYS", "ENVIRONMENT", "FILES"):
            self.assertRegex(text, rf"(?m)^{section}$")
        self.assertIn(f"zindlemark {ARGS.version}", text)
        help_text = run([self.program, "--help"], env=clean_env(self.tmp.name)).stdout
        flags = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*|-h)\b", help_text))
        self.assertGreater(len(flags), 10, help_text)
        missing = sorted(f for f in flags if not re.search(rf"(?<![\w-]){re.escape(f)}(?![\w-])", text))
        self.assertEqual(missing, [], "flags of --help the manual page does not describe")
        for word in ("F11", "F12", "Esc", "ZINDLEMARK_DATA_DIR", "ZINDLEMARK_ASSETS", "XDG_DATA_HOME",
                     "keyvalue.sqlite"):
            self.assertIn(word, text)

    def test_menu_entry_and_appstream_data_validate(self):
        desktop = self.path("share", "applications", f"{layout.APP_ID}.desktop")
        metainfo = self.path("share", "metainfo", f"{layout.APP_ID}.metainfo.xml")
        for cmd, package in ((["desktop-file-validate", desktop], "desktop-file-utils"),
                             (["appstreamcli", "validate", "--no-net", metainfo], "appstream")):
            if shutil.which(cmd[0]) is None:
                self.fail(f"{cmd[0]} is missing: install {package} (scripts/bootstrap does)")
            r = run(cmd, env=clean_env(self.tmp.name))
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(desktop) as f:
            entry = dict(l.rstrip("\n").split("=", 1) for l in f if "=" in l)
        self.assertEqual(entry["Exec"].split()[0], os.path.basename(self.program))
        self.assertEqual(entry["Icon"], "zindlemark")
        with open(metainfo) as f:
            self.assertIn(f'<release version="{ARGS.version}"', f.read())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
