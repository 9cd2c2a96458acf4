#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz corpora: the worked example blocks for the decoder
(originalSize, then the block) and small texts for the encoder. Run from this folder.
The archives of the unpack and table corpora come from pbo_make_archive_seeds."""
import os

BLOCKS = {
    "ab": (2, "03 61 62 C3 00 00 00"),
    "abc": (3, "07 61 62 63 26 01 00 00"),
    "three-spaces": (3, "00 01 00 60 00 00 00"),
    "nine": (9, "FF 61 62 63 64 65 66 67 68 01 69 8D 03 00 00"),
    "run": (10, "01 61 01 06 CA 03 00 00"),
    "twenty-spaces": (20, "06 01 0F 20 20 80 02 00 00"),
    "hello": (23, "DF 68 65 6C 6C 6F 06 0A 77 6F 07 72 6C 64 C4 08 00 00"),
}
TEXTS = {
    "hello": b"hello hello hello world",
    "indent": b"    if (x) {\n        return y;\n    }\n" * 8,
    "spaces-x": b"   x",
    "runs": b"a" * 40 + b" " * 30 + b"ab" * 20,
}

os.makedirs("corpus/decode", exist_ok=True)
os.makedirs("corpus/encode", exist_ok=True)
for name, (size, block) in BLOCKS.items():
    with open(f"corpus/decode/{name}", "wb") as f:
        f.write(size.to_bytes(4, "little") + bytes.fromhex(block))
for name, text in TEXTS.items():
    with open(f"corpus/encode/{name}", "wb") as f:
        f.write(text)
