#!/usr/bin/env python3
"""Writes small JPEGs that pass the picture limits but for which libjpeg holds hundreds of
megabytes or more, or passes over the picture hundreds of times. libjpeg keeps every coefficient
of the picture (all components at their sampling, two bytes each) when the frame is progressive
or its first scan names fewer components than the frame, and each scan is a pass over the blocks
of the components it names, whether it holds data or not:

  jpeg-first-scan-one-of-four-components.jpg: a baseline 16000 x 16000 frame of four full-size
      components whose one scan names only the first, its data ending at once (2.0 GB).
  jpeg-first-scan-one-of-three-components.jpg: the same with three components (1.5 GB).
  jpeg-first-scan-one-of-three-arithmetic.jpg: the same, arithmetic-coded (no Huffman tables).
  jpeg-extended-scan-two-of-three.jpg: an extended sequential 16000 x 16000 frame of three
      components whose first scan names two of them (1.5 GB).
  jpeg-progressive-four-full-components.jpg: a progressive 10000 x 10000 frame of four full-size
      components and a DC scan without data (800 MB).
  jpeg-progressive-three-full-components.jpg: the same with three components (600 MB).
  jpeg-progressive-420-100mp-N.jpg (N = 1 to 8): a progressive 10000 x 10000 4:2:0 frame and a
      DC scan without data, what a 100 MP photo holds (300 MB); each has its own quantisation
      table, so that no two are the same file.
  jpeg-arithmetic-empty-scans.jpg: an arithmetic-coded progressive 10000 x 10000 4:2:0 frame with
      500 scans that hold no data (a DC scan, the three first AC scans, then AC refinements).
  jpeg-huffman-empty-scans.jpg: the same Huffman-coded.

    make_jpeg_costly.py [OUTDIR]

Standard library only; the output is the same on every run.
"""

import argparse
import os
import struct

from make_jpeg_disguises import AC_BITS, AC_VALUES, DC_BITS, EOI, QUANT, SOI, segment

BASELINE, EXTENDED, PROGRESSIVE, ARITHMETIC, ARITHMETIC_PROGRESSIVE = 0xC0, 0xC1, 0xC2, 0xC9, 0xCA
FULL = 0x11
LUMA_420 = 0x22


def tables(quant=QUANT, huffman=True):
    """Quantisation table 0; DC and AC Huffman tables 0 unless arithmetic-coded."""
    out = segment(0xDB, b"\x00" + quant)
    if huffman:
        out += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(range(12)))
        out += segment(0xC4, b"\x10" + bytes(AC_BITS) + AC_VALUES)
    return out


def frame(marker, side, samplings):
    """Components 1, 2, ... with the given sampling bytes, all on quantisation table 0."""
    body = struct.pack(">BHHB", 8, side, side, len(samplings))
    for number, sampling in enumerate(samplings, 1):
        body += bytes([number, sampling, 0])
    return segment(marker, body)


def scan(components, ss, se, ah=0, al=0):
    body = bytes([len(components)])
    for number in components:
        body += bytes([number, 0x00])
    return segment(0xDA, body + bytes([ss, se, (ah << 4) | al]))


# Entropy-coded data that end at the next marker; libjpeg reads zeros past it.
NO_DATA = b"\x00" * 6


def first_scan_short(marker, components, named, huffman=True):
    return (SOI + tables(huffman=huffman) + frame(marker, 16000, [FULL] * components)
            + scan(range(1, named + 1), 0, 63) + NO_DATA + EOI)


def progressive_dc(samplings, quant=QUANT):
    return (SOI + tables(quant) + frame(PROGRESSIVE, 10000, samplings)
            + scan(range(1, len(samplings) + 1), 0, 0) + NO_DATA + EOI)


def quant_with_dc(value):
    return bytes([value]) + QUANT[1:]


def empty_scans(marker, count=500, side=10000):
    # Each refinement repeats Ah = 1, Al = 0: libjpeg warns that the progression is odd and reads on.
    scans = scan([1, 2, 3], 0, 0, 0, 1)
    scans += b"".join(scan([c], 1, 63, 0, 1) for c in (1, 2, 3))
    scans += b"".join(scan([1 + n % 3], 1, 63, 1, 0) for n in range(count - 4))
    return SOI + tables() + frame(marker, side, [LUMA_420, FULL, FULL]) + scans + EOI


def files():
    out = {
        "jpeg-first-scan-one-of-four-components.jpg": first_scan_short(BASELINE, 4, 1),
        "jpeg-first-scan-one-of-three-components.jpg": first_scan_short(BASELINE, 3, 1),
        "jpeg-first-scan-one-of-three-arithmetic.jpg": first_scan_short(ARITHMETIC, 3, 1, huffman=False),
        "jpeg-extended-scan-two-of-three.jpg": first_scan_short(EXTENDED, 3, 2),
        "jpeg-progressive-four-full-components.jpg": progressive_dc([FULL] * 4),
        "jpeg-progressive-three-full-components.jpg": progressive_dc([FULL] * 3),
        "jpeg-arithmetic-empty-scans.jpg": empty_scans(ARITHMETIC_PROGRESSIVE),
        "jpeg-huffman-empty-scans.jpg": empty_scans(PROGRESSIVE),
    }
    for n in range(1, 9):
        out["jpeg-progressive-420-100mp-%d.jpg" % n] = progressive_dc([LUMA_420, FULL, FULL], quant_with_dc(2 + n))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("outdir", nargs="?", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    for name, data in files().items():
        with open(os.path.join(args.outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
