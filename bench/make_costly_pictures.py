#!/usr/bin/env python3
"""Makes the lists of costly pictures of every format, for app_bench and print_bench.

    make_costly_pictures.py lists OUTDIR [--samples DIR]

For each kind of costly picture (tests/data/pictures/formats/make_costly_pictures.py), three lists:
- KIND-picture.tzmo: the sample as a finding's picture;
- KIND-text.tzmo: the sample inside a finding's RTF text (\\pict, shown 6 inches wide);
- KIND-six.tzmo: six different pictures of the kind side by side in one finding's pictures.
And genuine.tzmo: the genuine pictures and a 12 MP screenshot, all in one finding's pictures,
then each inside a finding's text.
The sample is DIR/KIND.EXT when it exists (found pictures), else picture 1 of the kind. Write
the lists outside the repository.
"""

import argparse
import base64
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "data", "pictures", "formats"))

import make_costly_pictures as pictures  # noqa: E402

# The size each kind's header claims, for the RTF's goal size.
CLAIMED = {"png-text-chunks-10": (640, 480), "icon-hiding-png-10000": (256, 256),
           "tiff-float-rgba-5600": (5600, 5600), "png-16bit-rgba-8000": (8000, 8000),
           "gif-disposal-3-10000": (10000, 10000), "webp-animated-lossless-10000": (10000, 10000)}


def finding(number, rtf, images):
    return {"Qualifiers": "Repair", "Chapter": "Interior", "Topic": "Picture %d" % number, "LinkedText": rtf,
            "Images": [{"Name": name, "Image": base64.b64encode(data).decode("ascii")} for name, data in images],
            "Include": True, "Repair": True, "Replace": False, "Fund": False, "Credit": False,
            "FundAmt": 0, "CreditAmt": 0, "Comment": ""}


def text_rtf(data, size):
    width, height = size
    goal_width = 8640
    goal_height = goal_width * height // width
    pict = r"{\pict\pngblip\picw%d\pich%d\picwgoal%d\pichgoal%d " % (width, height, goal_width, goal_height)
    return (r"{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs22 Water stains at the ceiling.\par " + pict +
            data.hex() + r"}\par }")


def write_list(path, items):
    report = {"CoverPage": "", "PropertyAddress": "12 Elm Street", "Summary": items}
    with open(path, "wb") as out:
        out.write(b"\xef\xbb\xbf" + json.dumps(report, separators=(",", ":")).encode("ascii"))


def make_lists(outdir, samples):
    os.makedirs(outdir, exist_ok=True)
    for kind in pictures.KINDS:
        extension = pictures.MAKERS[kind][1]
        sample_path = os.path.join(samples, "%s.%s" % (kind, extension)) if samples else ""
        if sample_path and os.path.exists(sample_path):
            with open(sample_path, "rb") as f:
                sample = f.read()
        else:
            sample = pictures.costly(kind, 1)[0]
        name = "%s.%s" % (kind, extension)
        write_list(os.path.join(outdir, kind + "-picture.tzmo"), [finding(1, "", [(name, sample)])])
        write_list(os.path.join(outdir, kind + "-text.tzmo"), [finding(1, text_rtf(sample, CLAIMED[kind]), [])])
        six = [pictures.costly(kind, number)[::-1] for number in range(1, pictures.COPIES + 1)]
        write_list(os.path.join(outdir, kind + "-six.tzmo"), [finding(1, "", six)])
    # The genuine pictures, and a 12 MP screenshot, which must still show and print: as a finding's
    # pictures, and each inside a finding's text.
    genuine = [(name, maker()) for name, maker in pictures.GENUINE.items()]
    genuine.append(("genuine-png-screenshot-12mp.png", pictures.png_screenshot(4000, 3000)))
    texts = [finding(number + 2, text_rtf(data, size_of(data)), []) for number, (_, data) in enumerate(genuine)]
    write_list(os.path.join(outdir, "genuine.tzmo"), [finding(1, "", genuine)] + texts)


def size_of(data):
    """A picture's size as Pillow reads it, for the RTF's goal size."""
    import io

    from PIL import Image

    return Image.open(io.BytesIO(data)).size


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["lists"])
    parser.add_argument("outdir")
    parser.add_argument("--samples", default="")
    args = parser.parse_args()
    make_lists(args.outdir, args.samples)


if __name__ == "__main__":
    main()
