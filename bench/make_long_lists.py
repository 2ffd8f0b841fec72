#!/usr/bin/env python3
"""Makes the lists that show whether cost stays linear, for app_bench and print_bench.

    make_long_lists.py findings N OUT [--pictures-every K] [--short]
    make_long_lists.py notes N OUT

"findings": a list of N findings that cycle through the sample list's findings (their texts and
pictures), each with its own topic, request and amounts. With --pictures-every K only every K-th
finding keeps its pictures, so that a list of 100,000 findings stays a few hundred megabytes.
With --short each finding holds one sentence of text and no pictures (about 300 bytes a finding):
such a list weighs on the window by its number of findings alone.
"notes": the sample list with one more finding whose text holds N footnotes, as Word writes them,
one after each sentence. Only the standard library is used; write the lists outside the
repository.
"""

import argparse
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "examples", "RepairRequest - 24 Harbor View Lane.tzmo")

SENTENCES = [
    "Moisture readings at the sill plate were elevated",
    "The shingles near the ridge are lifted",
    "A qualified contractor should evaluate the flashing",
    "Granules have collected in the gutters",
    "The downspout discharges against the foundation",
]


def load_sample():
    with open(SAMPLE, "rb") as f:
        return json.loads(f.read().decode("utf-8-sig"))


def write_list(report, path):
    out = json.dumps(report, ensure_ascii=True, separators=(",", ":"))
    with open(path, "wb") as f:
        f.write(b"\xef\xbb\xbf" + out.encode("ascii"))
    return len(out) + 3


def short_rtf(index):
    return ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Calibri;}}\\pard\\f0\\fs22 %s (%d).\\par }"
            % (SENTENCES[index % len(SENTENCES)], index + 1))


def make_findings(count, pictures_every, short):
    report = load_sample()
    sample = report["Summary"]
    rng = random.Random(count)
    items = []
    for index in range(count):
        item = dict(sample[index % len(sample)])
        item["Topic"] = "%s (%d)" % (item["Topic"], index + 1)
        request = rng.randrange(4)
        for number, name in enumerate(["Repair", "Replace", "Fund", "Credit"]):
            item[name] = request == number
        item["FundAmt"] = rng.randrange(0, 5000, 25) if request == 2 else 0
        item["CreditAmt"] = rng.randrange(0, 5000, 25) if request == 3 else 0
        item["Include"] = rng.random() < 0.7
        if index % pictures_every or short:
            item["Images"] = []
        if short:
            item["LinkedText"] = short_rtf(index)
        items.append(item)
    report["Summary"] = items
    return report


def notes_rtf(count):
    """A Word document whose paragraphs hold ten sentences, each followed by its footnote."""
    mark = "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\cs15\\super\\chftn }"
    parts = ["{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}"
             "{\\stylesheet{\\ql \\f0\\fs22 Normal;}{\\*\\cs15 \\super footnote reference;}}"
             "\\fet0\\ftnbj\\pard\\plain \\ql \\f0\\fs22 "]
    for number in range(count):
        parts.append("%s (%d).%s{\\footnote \\pard\\plain \\ql \\f0\\fs20 %s Note %d on what the "
                     "inspector saw.}" % (SENTENCES[number % len(SENTENCES)], number + 1, mark, mark, number + 1))
        parts.append(" " if number % 10 != 9 else "\\par ")
    parts.append("\\par }")
    return "".join(parts)


def make_notes(count):
    report = load_sample()
    item = dict(report["Summary"][0])
    item["Topic"] = "Footnotes (%d)" % count
    item["LinkedText"] = notes_rtf(count)
    item["Images"] = []
    report["Summary"] = [item] + report["Summary"][1:]
    return report


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=["findings", "notes"])
    parser.add_argument("count", type=int)
    parser.add_argument("out")
    parser.add_argument("--pictures-every", type=int, default=1, metavar="K")
    parser.add_argument("--short", action="store_true")
    args = parser.parse_args()
    if args.count < 1 or args.pictures_every < 1:
        sys.exit("the count and K must be positive")
    report = make_findings(args.count, args.pictures_every, args.short) if args.kind == "findings" else make_notes(args.count)
    size = write_list(report, args.out)
    print("%s: %.1f MB" % (args.out, size / 1e6))


if __name__ == "__main__":
    main()
