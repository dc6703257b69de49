#!/usr/bin/env python3
"""The pictures as they travel to the browser: pack_assets.py ASSETS OUT mirrors the generated
assets into OUT with every PNG re-encoded by optipng (filtered rows, the best of its first
trials; the same RGBA or RGB at 8 bits, so the engine's quick PNG reader still takes them).
The generator writes PNG rows unfiltered for decode speed on the desktop, where the files are
on disk; over the network the bytes count: the pictures come out about a quarter smaller.
Other files are copied. A file whose copy is newer than its source is left alone, so a build
that changed nothing repacks nothing. The icons stay out (the page fetches them itself).
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys


def pack(src, dst, optipng):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    partial = dst + ".partial"
    if optipng and src.endswith(".png"):
        if os.path.exists(partial):
            os.remove(partial)
        p = subprocess.run([optipng, "-quiet", "-o1", "-nc", "-nb", "-strip", "all", "-out", partial, src],
                           capture_output=True, text=True, timeout=300)
        if p.returncode != 0 or not os.path.exists(partial):
            return "%s: optipng failed (%s); copied as it is" % (src, p.stderr.strip()[:200]), shutil.copyfile(src, dst)
        if os.path.getsize(partial) >= os.path.getsize(src):
            shutil.copyfile(src, partial)
    else:
        shutil.copyfile(src, partial)
    os.replace(partial, dst)
    return None, None


def main():
    if len(sys.argv) != 3:
        print("usage: pack_assets.py ASSETS OUT", file=sys.stderr)
        return 2
    assets, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    optipng = shutil.which("optipng")
    if not optipng:
        print("pack_assets: optipng not found; the pictures travel as generated", file=sys.stderr)
    wanted, jobs = set(), []
    for root, dirs, files in os.walk(assets):
        rel = os.path.relpath(root, assets)
        if rel == "icons" or rel.startswith("icons" + os.sep):
            dirs[:] = []
            continue
        for name in files:
            src = os.path.join(root, name)
            dst = os.path.normpath(os.path.join(out, rel, name))
            wanted.add(dst)
            if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src):
                continue
            jobs.append((src, dst))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for warning, _ in pool.map(lambda j: pack(j[0], j[1], optipng), jobs):
            if warning:
                print("pack_assets: " + warning, file=sys.stderr)
    # A file the generator no longer makes leaves the package too.
    for root, _, files in os.walk(out):
        for name in files:
            p = os.path.join(root, name)
            if p not in wanted:
                os.remove(p)
    return 0


if __name__ == "__main__":
    sys.exit(main())
