#!/usr/bin/env python3
"""Writes the JPEGs that show one frame to a walk that takes every FF xx for a segment with a
length, and another frame to libjpeg, which discards a stuffed FF 00 between segments (after any
fill FFs) and reads on to the next FF:

  jpeg-decoy-frame-behind-stuffed-zero.jpg: after the tables, FF 00 and two bytes that such a walk
      takes for a length; behind them a 20000 x 20000 progressive frame and its first scan, then
      the 8 x 8 baseline frame the walk sees. libjpeg reads the large frame (about 800 MB of
      coefficients) and stops at the second frame.
  jpeg-decoy-fill-byte-before-stuffed-zero.jpg: the same with a fill byte, FF FF 00.
  jpeg-decoy-stuffed-zero-after-soi.jpg: FF 00 right after SOI, the tables hidden behind it with
      the large frame, since libjpeg needs them before its scan.
  jpeg-decoy-hidden-scans.jpg: behind FF 00 a 16 x 16 progressive frame, 3000 scans and an end of
      image, where libjpeg stops; the walk sees the 8 x 8 frame with its one scan after them.

    make_jpeg_disguises.py [OUTDIR] [--size N]

--size gives the hidden frames of the first three another side (40000 for a benchmark; such
files are not kept). Standard library only; the output is the same on every run.
"""

import argparse
import os
import struct

# Quality 75 luminance table and the standard luminance tables, as the first sample was written.
QUANT = bytes([
    3, 2, 2, 3, 2, 2, 3, 3, 3, 3, 4, 3, 3, 4, 5, 8, 5, 5, 4, 4, 5, 10, 7, 7, 6, 8, 12, 10, 12, 12,
    11, 10, 11, 11, 13, 14, 18, 16, 13, 14, 17, 14, 11, 11, 16, 22, 16, 17, 19, 20, 21, 21, 21, 12,
    15, 23, 24, 22, 20, 24, 18, 20, 21, 20])
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALUES = bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25"
    "262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a83"
    "8485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3"
    "d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa")

SOI = b"\xff\xd8"
EOI = b"\xff\xd9"
STUFFED = b"\xff\x00"


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def tables():
    return (segment(0xDB, b"\x00" + QUANT) + segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(range(12)))
            + segment(0xC4, b"\x10" + bytes(AC_BITS) + AC_VALUES))


def frame(marker, width, height):
    """One grey component, table 0."""
    return segment(marker, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")


def scan(ss, se, ah, al):
    return segment(0xDA, bytes([1, 1, 0x00, ss, se, (ah << 4) | al]))


def hidden(content):
    """FF 00, then two bytes a segment walk takes for the length of what follows (libjpeg skips
    them as stray bytes, so neither may be FF)."""
    length = len(content) + 2
    assert length <= 0xFFFF and 0xFF not in struct.pack(">H", length)
    return STUFFED + struct.pack(">H", length) + content


def visible_frame():
    """The 8 x 8 baseline picture the walk measures: one grey block, DC 0 then end of block."""
    return frame(0xC0, 8, 8) + scan(0, 63, 0, 0) + b"\x00" * 8 + EOI


def large_frame(side):
    # A DC first scan whose data end at once: libjpeg decodes every block of the frame as zero.
    return frame(0xC2, side, side) + scan(0, 0, 0, 0) + b"\x00" * 6


def behind_stuffed_zero(side, fill=b""):
    return SOI + tables() + fill + hidden(large_frame(side)) + visible_frame()


def after_soi(side):
    return SOI + hidden(tables() + large_frame(side)) + visible_frame()


def hidden_scans(count=3000):
    # A DC first scan, then DC refinements: each valid on its own (Ah = Al + 1), so libjpeg reads
    # them all, warning only that they repeat. The four blocks' bits fit one byte of data a scan.
    scans = scan(0, 0, 0, 0) + b"\x00"
    scans += (scan(0, 0, 1, 0) + b"\x00") * (count - 1)
    return SOI + tables() + hidden(frame(0xC2, 16, 16) + scans + EOI) + visible_frame()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir", nargs="?", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--size", type=int, default=20000)
    args = parser.parse_args()
    files = {
        "jpeg-decoy-frame-behind-stuffed-zero.jpg": behind_stuffed_zero(args.size),
        "jpeg-decoy-fill-byte-before-stuffed-zero.jpg": behind_stuffed_zero(args.size, b"\xff"),
        "jpeg-decoy-stuffed-zero-after-soi.jpg": after_soi(args.size),
    }
    if args.size == 20000:
        files["jpeg-decoy-hidden-scans.jpg"] = hidden_scans()
    for name, data in files.items():
        with open(os.path.join(args.outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
