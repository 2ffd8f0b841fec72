#!/usr/bin/env python3
"""Writes cmyk-red.jpg: an 8 x 8 baseline JPEG of four components, stored inverted behind an Adobe
marker as Photoshop stores CMYK, all of one red (cyan 0, magenta and yellow full, black 0).
A reader that takes the values as they stand shows cyan instead. Standard library only."""

import struct

INK = (0, 255, 255, 0)  # C, M, Y, K
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]  # the standard luminance DC table
DC_CODES = {0: "00", 1: "010", 2: "011", 3: "100", 4: "101", 5: "110", 6: "1110", 7: "11110",
            8: "111110", 9: "1111110", 10: "11111110", 11: "111111110"}


def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def dc_bits(value):
    size = abs(value).bit_length()
    if size == 0:
        return DC_CODES[0]
    raw = value if value > 0 else value + (1 << size) - 1
    return DC_CODES[size] + format(raw, "0%db" % size)


def main():
    out = b"\xff\xd8"
    out += segment(0xEE, b"Adobe" + struct.pack(">HHHB", 100, 0, 0, 0))
    out += segment(0xDB, bytes([0]) + bytes([1] * 64))  # every step 1
    out += segment(0xC0, struct.pack(">BHHB", 8, 8, 8, 4) + b"".join(bytes([i + 1, 0x11, 0]) for i in range(4)))
    out += segment(0xC4, bytes([0x00]) + bytes(DC_BITS) + bytes(range(12)))
    out += segment(0xC4, bytes([0x10]) + bytes([1] + [0] * 15) + bytes([0]))  # only the end of block, "0"
    out += segment(0xDA, bytes([4]) + b"".join(bytes([i + 1, 0x00]) for i in range(4)) + bytes([0, 63, 0]))
    bits = ""
    for ink in INK:
        stored = 255 - ink
        bits += dc_bits(8 * (stored - 128)) + "0"
    bits += "1" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    out += data.replace(b"\xff", b"\xff\x00") + b"\xff\xd9"
    with open("cmyk-red.jpg", "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
