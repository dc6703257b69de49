"""Where an install puts every file, relative to its prefix: what a player's system holds
after `cmake --install` or the Debian package. Shared by the install and package tests."""

import os
import subprocess

APP_ID = "com.quorvane.zindlemark"
ICON_SIZES = (48, 64, 128, 256, 512)
LEVEL_FILES = ("LevelOfClassic.plist", "LevelOfGuanKaList.plist")


def multiarch():
    """The Debian multiarch folder name of this machine ("x86_64-linux-gnu")."""
    out = subprocess.run(["gcc", "-print-multiarch"], capture_output=True, text=True, check=True)
    return out.stdout.strip()


def game_files(asset_dir):
    """Every file of the "game" component: the program, its window module, the library,
    each generated asset (without the generator's stamp and the desktop icons, which go to
    the icon theme), the level files and the desktop integration."""
    files = {
        "games/zindlemark",
        f"lib/{multiarch()}/jni/libzindlemark.so",
        f"lib/{multiarch()}/zindlemark/zindlemark-window.so",
        f"share/applications/{APP_ID}.desktop",
        f"share/metainfo/{APP_ID}.metainfo.xml",
        "share/man/man6/zindlemark.6.gz",
        "share/doc/zindlemark/copyright",
        "share/doc/zindlemark/changelog.gz",
        "share/doc/zindlemark/automation.md",
    }
    files |= {f"share/icons/hicolor/{n}x{n}/apps/zindlemark.png" for n in ICON_SIZES}
    files |= {f"share/zindlemark/{name}" for name in LEVEL_FILES}
    for root, dirs, names in os.walk(asset_dir):
        rel = os.path.relpath(root, asset_dir)
        if rel == ".":
            dirs.remove("icons")
        for name in names:
            if rel == "." and name == ".assetgen.stamp":
                continue
            files.add(os.path.normpath(f"share/zindlemark/{rel}/{name}"))
    return files


def files_under(prefix):
    """Every file below prefix, relative to it."""
    out = set()
    for root, _, names in os.walk(prefix):
        for name in names:
            out.add(os.path.relpath(os.path.join(root, name), prefix))
    return out


def png_size(path):
    """(width, height) of a PNG file, from its header; None when it is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
