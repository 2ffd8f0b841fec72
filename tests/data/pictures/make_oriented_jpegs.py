#!/usr/bin/env python3
"""Writes the pictures of phones and of hostile files that the picture tests read.

  orientation-N.jpg (N = 1 to 8): a 60 x 40 picture of four coloured quarters (red top left,
      green top right, blue bottom left, yellow bottom right), stored turned the way a camera held
      it and carrying EXIF Orientation N, which says how to turn it back. Shown as its orientation
      says, every file shows the same 60 x 40 picture.
  orientation-6.tif, orientation-6.png: the same picture of orientation 6 as TIFF (its own
      Orientation tag) and as PNG (an eXIf chunk).
  progressive-scans-N.jpg (N = 40, 600): a 64 x 64 progressive JPEG whose last scan is repeated
      until the file has N scans, as a file built to hold decoders for minutes is made.

    make_oriented_jpegs.py [OUTDIR] [--size WxH] [--scans N...]

--size makes the orientation pictures at another size (12-megapixel phone photos for a look at
panels and prints; they are not kept). Needs Pillow (Debian: python3-pil).
"""

import argparse
import io
import os

from PIL import Image

QUARTERS = [(220, 30, 30), (30, 180, 30), (30, 30, 220), (240, 220, 40)]

# The turn that stores an upright picture as a camera held it: the inverse of what each
# orientation asks a viewer to do (Pillow's exif_transpose applies the latter).
STORE = {
    1: None,
    2: Image.Transpose.FLIP_LEFT_RIGHT,
    3: Image.Transpose.ROTATE_180,
    4: Image.Transpose.FLIP_TOP_BOTTOM,
    5: Image.Transpose.TRANSPOSE,
    6: Image.Transpose.ROTATE_90,
    7: Image.Transpose.TRANSVERSE,
    8: Image.Transpose.ROTATE_270,
}


def upright(width, height):
    image = Image.new("RGB", (width, height))
    half_w, half_h = width // 2, height // 2
    boxes = [(0, 0, half_w, half_h), (half_w, 0, width, half_h), (0, half_h, half_w, height),
             (half_w, half_h, width, height)]
    for box, colour in zip(boxes, QUARTERS):
        image.paste(colour, box)
    return image


def oriented_jpeg(width, height, orientation):
    picture = upright(width, height)
    stored = picture.transpose(STORE[orientation]) if STORE[orientation] is not None else picture
    exif = Image.Exif()
    exif[0x0112] = orientation
    out = io.BytesIO()
    stored.save(out, "JPEG", quality=90, exif=exif.tobytes())
    data = out.getvalue()
    # Pillow, as every viewer, must show it upright again.
    from PIL import ImageOps
    back = ImageOps.exif_transpose(Image.open(io.BytesIO(data)))
    assert back.size == (width, height), (orientation, back.size)
    return data


def scans_of(jpeg):
    """The start and end of each scan (its SOS segment and its data), and where the file ends."""
    at, scans = 2, []
    while at < len(jpeg):
        marker = jpeg[at + 1]
        if marker == 0xD9:
            return scans, at
        length = int.from_bytes(jpeg[at + 2:at + 4], "big")
        if marker != 0xDA:
            at += 2 + length
            continue
        end = at + 2 + length
        while not (jpeg[end] == 0xFF and jpeg[end + 1] not in (0x00, *range(0xD0, 0xD8))):
            end += 1
        scans.append((at, end))
        at = end
    raise ValueError("no end marker")


def many_scans_jpeg(width, height, count):
    out = io.BytesIO()
    upright(width, height).save(out, "JPEG", quality=90, progressive=True)
    data = out.getvalue()
    scans, end = scans_of(data)
    last = data[scans[-1][0]:scans[-1][1]]
    return data[:end] + last * (count - len(scans)) + data[end:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir", nargs="?", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--size", default="60x40")
    parser.add_argument("--scans", type=int, nargs="*", default=[40, 600])
    parser.add_argument("--scans-size", default="64x64")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    for orientation in range(1, 9):
        with open(os.path.join(args.outdir, "orientation-%d.jpg" % orientation), "wb") as f:
            f.write(oriented_jpeg(width, height, orientation))
    stored = upright(width, height).transpose(STORE[6])
    stored.save(os.path.join(args.outdir, "orientation-6.tif"), tiffinfo={0x0112: 6}, compression="tiff_deflate")
    exif = Image.Exif()
    exif[0x0112] = 6
    stored.save(os.path.join(args.outdir, "orientation-6.png"), exif=exif.tobytes())
    scans_w, scans_h = (int(v) for v in args.scans_size.split("x"))
    for count in args.scans:
        with open(os.path.join(args.outdir, "progressive-scans-%d.jpg" % count), "wb") as f:
            f.write(many_scans_jpeg(scans_w, scans_h, count))


if __name__ == "__main__":
    main()
