#!/usr/bin/env python3
"""Makes a list whose pictures are all distinct photos, for print_bench's memory figure.

    make_distinct_photos.py LARGE.tzmo OUT.tzmo

Takes the large benchmark list (examples/make_sample_list.py --large) and gives every finding's
pictures a JPEG photo of its own: the large list's photos, each copy told apart by a comment
segment with its number, so that nothing can be shared between them while decoding stays as
costly as for the photo itself. Only the standard library is used.
"""

import base64
import json
import sys


def distinct_jpeg(jpeg, number):
    """The JPEG with a comment segment after its start marker: the same picture, other bytes."""
    text = b"photo %d" % number
    segment = b"\xff\xfe" + (len(text) + 2).to_bytes(2, "big") + text
    return jpeg[:2] + segment + jpeg[2:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    report = json.loads(data.decode("utf-8-sig"))
    photos = []
    for item in report["Summary"]:
        for image in item["Images"]:
            raw = base64.b64decode(image["Image"])
            if raw.startswith(b"\xff\xd8\xff") and raw not in photos:
                photos.append(raw)
    if not photos:
        sys.exit("the list has no JPEG photos")
    number = 0
    for item in report["Summary"]:
        for image in item["Images"]:
            photo = distinct_jpeg(photos[number % len(photos)], number)
            image["Name"] = "photo%04d.jpg" % number
            image["Image"] = base64.b64encode(photo).decode("ascii")
            number += 1
    out = json.dumps(report, ensure_ascii=True, separators=(",", ":"))
    with open(sys.argv[2], "wb") as f:
        f.write(b"\xef\xbb\xbf" + out.encode("ascii"))
    print("%s: %d distinct photos" % (sys.argv[2], number))


if __name__ == "__main__":
    main()
