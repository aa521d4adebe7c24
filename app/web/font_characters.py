#!/usr/bin/env python3
"""Prints every character the game can show, for the page's font subset: printable ASCII, the
Latin letters of the languages its texts use (Turkish among them), and every other character
found inside string literals of the game's sources (the Chinese texts)."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
chars = set(chr(c) for c in range(0x20, 0x7F))
chars.update(chr(c) for c in range(0xA0, 0x180))  # Latin-1 and Latin Extended-A
literal = re.compile(r'"(?:[^"\\\n]|\\.)*"')
for folder in ("engine", "game", "scenes", "autoplay", "app"):
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        for text in literal.findall(path.read_text(encoding="utf-8", errors="replace")):
            chars.update(ch for ch in text if ord(ch) > 0x7F and ch != "\ufffd")
sys.stdout.write("".join(sorted(chars)))
