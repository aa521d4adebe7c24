#!/usr/bin/env python3
"""Puts a build of the page together (called by scripts/web): copies the game's recess.js,
recess.wasm and recess.data into the page's folder under names carrying their hash
(recess.HASH.js, ...), writes index.html naming them with their sizes, and sw.js with the
build's version and the list of files it keeps offline. The version covers every file the
page ships, so any change gives a new offline cache.
Usage: stamp_build.py GAME_BUILD_FOLDER WEB_SOURCE_FOLDER OUT_FOLDER"""
import hashlib
import json
import os
import shutil
import sys

# What the page needs to start with no network: everything but the compressed copies.
PLAIN_FILES = ["manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png", "page.js"]


def digest(paths):
    h = hashlib.sha256()
    for p in paths:
        with open(p, "rb") as f:
            h.update(hashlib.sha256(f.read()).digest())
    return h.hexdigest()


def main():
    game, source, out = sys.argv[1:4]
    parts = {kind: os.path.join(game, "recess." + kind) for kind in ("js", "wasm", "data")}
    game_hash = digest(parts.values())[:12]
    files = {}
    for kind, path in parts.items():
        name = f"recess.{game_hash}.{kind}"
        shutil.copyfile(path, os.path.join(out, name))
        files[kind] = {"name": name, "size": os.path.getsize(path)}

    with open(os.path.join(source, "index.html"), encoding="utf-8") as f:
        index = f.read()
    version = digest([os.path.join(out, n) for n in PLAIN_FILES] + list(parts.values()) +
                     [os.path.join(source, "index.html"), os.path.join(source, "sw.js")])[:12]
    marker = '<script id="build" type="application/json">{}</script>'
    if marker not in index:
        sys.exit("stamp_build: index.html has no build marker")
    build = json.dumps({"version": version, "files": files}, separators=(",", ":"))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(index.replace(marker, marker.replace("{}", build)))

    with open(os.path.join(source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    cached = ["./"] + PLAIN_FILES + [files[k]["name"] for k in ("js", "wasm", "data")]
    worker = worker.replace("__RECESS_VERSION__", version).replace("__RECESS_FILES__", json.dumps(cached))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(f"web: build {version}, game files recess.{game_hash}.*")


if __name__ == "__main__":
    main()
