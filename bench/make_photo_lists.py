#!/usr/bin/env python3
"""Makes the lists of photos as inspection reports hold them, for app_bench and print_bench.

    make_photo_lists.py phone OUT.tzmo [--findings 6] [--size 16320x12240]
    make_photo_lists.py text OUT.tzmo [--findings 30] [--size 4000x3000]
    make_photo_lists.py flooded OUT.tzmo JPEG [--comments 300000]

phone: one phone photo a finding in its pictures, of a 200 MP sensor by default, stored as the
sensor saw it with EXIF orientation 6 (about 35 MB a photo). text: one distinct camera photo a
finding inside its RTF text (\\pict\\jpegblip), shown 6 inches wide, as inspection programs write
them. flooded: JPEG with empty comment segments right after its first scan, both as the first
finding's picture and inside its text. phone and text need Pillow and NumPy (Debian:
python3-pil, python3-numpy). Write them outside the repository.
"""

import argparse
import base64
import io
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


def finding(number, rtf, images):
    return {"Qualifiers": "Repair", "Chapter": "Interior", "Topic": "Photo %d" % number, "LinkedText": rtf,
            "Images": [{"Name": "photo%04d.jpg" % number, "Image": base64.b64encode(i).decode("ascii")}
                       for i in images],
            "Include": True, "Repair": True, "Replace": False, "Fund": False, "Credit": False,
            "FundAmt": 0, "CreditAmt": 0, "Comment": ""}


def text_rtf(photos):
    picts = "".join(r"{\pict\jpegblip\picw4000\pich3000\picwgoal8640\pichgoal6480 " + p.hex() + "}\\par "
                    for p in photos)
    return r"{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs22 Water stains at the ceiling.\par " + picts + "}"


def phone_photo(width, height, number):
    """Smooth noise in each channel, as large as a phone writes it, turned by EXIF orientation 6."""
    from PIL import Image

    Image.core.set_blocks_max(0)
    channels = []
    for channel in range(3):
        noise = Image.effect_noise((width // 16, height // 16), 40 + 10 * ((number + channel) % 3))
        channels.append(noise.resize((width, height), Image.BILINEAR))
    photo = Image.merge("RGB", channels)
    exif = Image.Exif()
    exif[0x0112] = 6
    out = io.BytesIO()
    photo.save(out, "JPEG", quality=90, exif=exif.tobytes())
    return out.getvalue()


def first_scan_end(jpeg):
    """Where the first scan's entropy-coded data end: at the next marker that is no restart."""
    at = jpeg.index(b"\xff\xda")
    at += 2 + int.from_bytes(jpeg[at + 2:at + 4], "big")
    while True:
        at = jpeg.index(b"\xff", at)
        if jpeg[at + 1] == 0 or 0xD0 <= jpeg[at + 1] <= 0xD7 or jpeg[at + 1] == 0xFF:
            at += 1 if jpeg[at + 1] == 0xFF else 2
            continue
        return at


def size(text):
    width, height = (int(part) for part in text.lower().split("x"))
    return width, height


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=["phone", "text", "flooded"])
    parser.add_argument("out")
    parser.add_argument("jpeg", nargs="?")
    parser.add_argument("--findings", type=int)
    parser.add_argument("--size", type=size)
    parser.add_argument("--comments", type=int, default=300000)
    args = parser.parse_args()
    items = []
    if args.kind == "phone":
        width, height = args.size or (16320, 12240)
        items = [finding(n, "", [phone_photo(width, height, n)]) for n in range(args.findings or 6)]
    elif args.kind == "text":
        from make_distinct_photos import photo_jpeg

        width, height = args.size or (4000, 3000)
        items = [finding(n, text_rtf([photo_jpeg(width, height, n)]), []) for n in range(args.findings or 30)]
    else:
        if not args.jpeg:
            sys.exit("flooded needs a JPEG")
        jpeg = open(args.jpeg, "rb").read()
        at = first_scan_end(jpeg)
        flooded = jpeg[:at] + b"\xff\xfe\x00\x02" * args.comments + jpeg[at:]
        items = [finding(0, text_rtf([flooded]), [flooded])]
    report = {"CoverPage": "", "PropertyAddress": "12 Elm Street", "Summary": items}
    with open(args.out, "wb") as f:
        f.write(b"\xef\xbb\xbf" + json.dumps(report, separators=(",", ":")).encode("ascii"))


if __name__ == "__main__":
    main()
