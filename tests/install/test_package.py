"""The Debian package of this build as a packager checks it: `cpack -G DEB` into a temporary
folder, then its name and control fields, its file list with owners and modes, and its
dependencies against what the binaries inside really need. Lintian, when installed, must
find neither errors nor warnings.

    python3 test_package.py --build BUILD_DIR --version VERSION [--opens SONAME]...

Exits 77 (CTest's skip) with one line when dpkg-deb or dpkg-shlibdeps is missing.
"""

import argparse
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


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def needed_libraries(path):
    out = run(["readelf", "-d", path]).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def package_of_library(soname):
    """The installed Debian package that provides a shared library, by its soname."""
    arch = "x86-64" if os.uname().machine == "x86_64" else None
    for line in run(["ldconfig", "-p"]).stdout.splitlines():
        m = re.match(rf"\s*{re.escape(soname)} \(([^)]*)\) => (\S+)", line)
        if not m or (arch and arch not in m.group(1)):
            continue
        for candidate in (m.group(2), os.path.realpath(m.group(2))):
            # dpkg knows a file by the path its package put it at (/lib or /usr/lib).
            for path in (candidate, re.sub(r"^/usr/lib/", "/lib/", candidate), re.sub(r"^/lib/", "/usr/lib/", candidate)):
                r = run(["dpkg", "-S", path])
                if r.returncode == 0:
                    return r.stdout.split(":")[0].strip()
    return None


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="zm-package-")
        out = cls.tmp.name
        # gzip rather than the release's xz: the same package, made in a third of the time.
        r = run(["cpack", "-G", "DEB", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"), "-B", out,
                 "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=gzip"], cwd=out)
        if r.returncode != 0:
            raise AssertionError(f"cpack failed:\n{r.stdout}{r.stderr}")
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        cls.deb = os.path.join(out, f"zindlemark_{ARGS.version}_{arch}.deb")
        cls.arch = arch
        cls.debs = sorted(f for f in os.listdir(out) if f.endswith(".deb"))
        cls.root = os.path.join(out, "root")
        if os.path.isfile(cls.deb):
            subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        r = run(["dpkg-deb", "-f", self.deb, name])
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.rstrip("\n")

    def test_name_and_control_fields(self):
        self.assertEqual(self.debs, [os.path.basename(self.deb)])
        for name, value in (("Package", "zindlemark"), ("Version", ARGS.version), ("Architecture", self.arch),
                            ("Section", "games"), ("Priority", "optional")):
            self.assertEqual(self.field(name), value, name)
        self.assertRegex(self.field("Maintainer"), r"^\S.* <[^@\s]+@[^@\s]+>$")
        synopsis, *extended = self.field("Description").split("\n")
        self.assertTrue(synopsis and len(synopsis) < 80, synopsis)
        self.assertGreater(len(extended), 3, "the extended description")

    def test_file_list_owners_and_modes(self):
        r = run(["dpkg-deb", "-c", self.deb])
        self.assertEqual(r.returncode, 0, r.stderr)
        files = {}
        for line in r.stdout.splitlines():
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", path)
            else:
                files[path.removeprefix("./usr/")] = mode
        expected = layout.game_files(os.path.join(ARGS.build, "assets"))
        self.assertEqual(sorted(set(files) - expected), [], "in the package but not expected")
        self.assertEqual(sorted(expected - set(files)), [], "expected but not in the package")
        for path, mode in files.items():
            self.assertEqual(mode, "-rwxr-xr-x" if path == "games/zindlemark" else "-rw-r--r--", path)

    def test_dependencies_are_the_packages_of_the_libraries_the_binaries_need(self):
        depends = self.field("Depends")
        clauses = [c.strip() for c in depends.split(",") if c.strip()]
        named = {re.match(r"[a-z0-9.+-]+", alt.strip()).group(0) for c in clauses for alt in c.split("|")}
        inside = {os.path.basename(p) for p in layout.files_under(self.root)}
        needed = {}
        for path in layout.files_under(self.root):
            full = os.path.join(self.root, path)
            if os.path.isfile(full) and is_elf(full):
                for soname in needed_libraries(full):
                    if soname not in inside:
                        needed.setdefault(soname, set()).add(path)
        self.assertIn("libSDL2-2.0.so.0", needed)
        # The libraries the game opens itself at run time are needed by no binary, and their
        # packages are still dependencies.
        for soname in ARGS.opens:
            self.assertNotIn(soname, needed, "opened at run time, so linked by nothing")
            needed[soname] = {"opened by the game"}
        expected = {}
        for soname, users in needed.items():
            package = package_of_library(soname)
            self.assertIsNotNone(package, f"no installed package provides {soname} (needed by {sorted(users)})")
            expected[package] = soname
        self.assertEqual(sorted(named), sorted(expected), f"Depends: {depends}")
        self.assertEqual([n for n in named if n.endswith("-dev")], [])
        # The versions come from the libraries' symbols files: the C library always has one.
        self.assertRegex(depends, r"(^|, )libc6 \(>= [0-9]")

    def test_lintian_finds_no_errors_or_warnings(self):
        if shutil.which("lintian") is None:
            self.skipTest("lintian is not installed (scripts/bootstrap installs it)")
        r = run(["lintian", "--fail-on", "error,warning", "--tag-display-limit", "0", self.deb])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--opens", action="append", default=[], help="a library the game opens with dlopen")
    ARGS, rest = parser.parse_known_args()
    for tool, package in (("dpkg-deb", "dpkg"), ("dpkg-shlibdeps", "dpkg-dev")):
        if shutil.which(tool) is None:
            print(f"package test skipped: {tool} is missing (install {package}; scripts/bootstrap does)")
            sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
