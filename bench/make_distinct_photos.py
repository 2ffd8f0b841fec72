#!/usr/bin/env python3
"""Makes a list whose pictures are all distinct photos, for the benchmarks' photo figures.

    make_distinct_photos.py LARGE.tzmo OUT.tzmo
    make_distinct_photos.py LARGE.tzmo OUT.tzmo --findings 60 --photos 2 --size 4000x3000

Takes the large benchmark list (examples/make_sample_list.py --large) and gives every finding's
pictures a JPEG photo of its own. Without --size, the large list's photos, each copy told apart
by a comment segment with its number, so that nothing can be shared between them while decoding
stays as costly as for the photo itself (only the standard library is used). With --size, camera
sized photos drawn here: soft shapes, texture and sensor grain, so that they compress as a photo
does (about 1.5 MB at 4000x3000); this needs Pillow and NumPy (Debian: python3-pil,
python3-numpy). With --png as well, the same shapes without grain, as PNG pictures (a scan or
a drawing rather than a photo: about 12 MB at 10000x10000). --findings keeps the list's first
findings (repeating them when it asks for more), --photos gives each that many pictures, --jobs
draws that many at once.
"""

import argparse
import base64
import concurrent.futures
import functools
import io
import json
import sys


def distinct_jpeg(jpeg, number):
    """The JPEG with a comment segment after its start marker: the same picture, other bytes."""
    text = b"photo %d" % number
    segment = b"\xff\xfe" + (len(text) + 2).to_bytes(2, "big") + text
    return jpeg[:2] + segment + jpeg[2:]


def photo_jpeg(width, height, number, quality=88, png=False):
    """A JPEG photo of the given size that compresses like one: no two numbers give the same.
    With png, a PNG picture of the same shapes without the grain, which would make it huge."""
    import numpy as np
    from PIL import Image

    rng = np.random.default_rng(number)

    def layer(cells_x, amplitude):
        cells = rng.uniform(-amplitude, amplitude, (max(2, cells_x * height // width), cells_x, 3))
        small = Image.fromarray(np.clip(cells + 128, 0, 255).astype(np.uint8), "RGB")
        return np.asarray(small.resize((width, height), Image.BICUBIC), dtype=np.int16) - 128

    base = rng.uniform(60, 200, 3).astype(np.int16)
    if png:
        image = Image.fromarray(np.clip(base + layer(6, 70) + layer(40, 30), 0, 255).astype(np.uint8), "RGB")
        out = io.BytesIO()
        image.save(out, "PNG")
        return out.getvalue()
    pixels = base + layer(6, 70) + layer(40, 30) + layer(400, 14)
    # Sensor grain, at a quarter of the resolution so that generating stays quick.
    grain = rng.normal(0, 5, (height // 2, width // 2, 1)).astype(np.int16)
    pixels += np.repeat(np.repeat(grain, 2, axis=0), 2, axis=1)[:height, :width]
    image = Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8), "RGB")
    out = io.BytesIO()
    image.save(out, "JPEG", quality=quality)
    return out.getvalue()


def parse_size(text):
    try:
        width, height = (int(part) for part in text.lower().split("x"))
    except ValueError:
        raise argparse.ArgumentTypeError("a size is WIDTHxHEIGHT, such as 4000x3000")
    if width < 16 or height < 16:
        raise argparse.ArgumentTypeError("a photo is at least 16x16")
    return width, height


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("large")
    parser.add_argument("out")
    parser.add_argument("--findings", type=int, help="number of findings (default: the list's)")
    parser.add_argument("--photos", type=int, help="photos per finding (default: the list's)")
    parser.add_argument("--size", type=parse_size, help="draw photos of WIDTHxHEIGHT pixels")
    parser.add_argument("--png", action="store_true", help="with --size: PNG pictures without grain")
    parser.add_argument("--jobs", type=int, default=1, help="with --size: pictures drawn at once")
    args = parser.parse_args()
    if args.png and args.size is None:
        sys.exit("--png needs --size")
    with open(args.large, "rb") as f:
        data = f.read()
    report = json.loads(data.decode("utf-8-sig"))
    items = report["Summary"]
    if not items:
        sys.exit("the list has no findings")
    if args.findings is not None:
        items = [json.loads(json.dumps(items[i % len(items)])) for i in range(args.findings)]
        report["Summary"] = items
    photos = []
    for item in items:
        for image in item["Images"]:
            raw = base64.b64decode(image["Image"])
            if raw.startswith(b"\xff\xd8\xff") and raw not in photos:
                photos.append(raw)
    if not photos and args.size is None:
        sys.exit("the list has no JPEG photos")
    counts = [len(item["Images"]) if args.photos is None else args.photos for item in items]
    with concurrent.futures.ProcessPoolExecutor(max(1, args.jobs)) as pool:
        drawn = iter(())
        if args.size is not None:
            draw = functools.partial(photo_jpeg, args.size[0], args.size[1], png=args.png)
            drawn = pool.map(draw, range(sum(counts)))
        total = fill_pictures(items, counts, drawn, photos, args)
    out = json.dumps(report, ensure_ascii=True, separators=(",", ":"))
    with open(args.out, "wb") as f:
        f.write(b"\xef\xbb\xbf" + out.encode("ascii"))
    print("%s: %d distinct photos, %.1f MB of pictures" % (args.out, sum(counts), total / 1e6))


def fill_pictures(items, counts, drawn, photos, args):
    """Gives each finding its count of pictures, drawn or copied; returns their bytes in all."""
    number = 0
    total = 0
    for item, count in zip(items, counts):
        template = item["Images"][0] if item["Images"] else {"Name": "", "Image": ""}
        images = []
        for _ in range(count):
            if args.size is not None:
                photo = next(drawn)
            else:
                photo = distinct_jpeg(photos[number % len(photos)], number)
            image = dict(template)
            image["Name"] = "photo%04d.%s" % (number, "png" if args.png else "jpg")
            image["Image"] = base64.b64encode(photo).decode("ascii")
            images.append(image)
            total += len(photo)
            number += 1
        item["Images"] = images
    return total


if __name__ == "__main__":
    main()
