#!/usr/bin/env python3
"""Makes the sample repair request list, or a large one for benchmarks.

    make_sample_list.py                 writes examples/RepairRequest - 24 Harbor View Lane.tzmo
    make_sample_list.py --large OUT     writes a list of 300 findings and 600 pictures (about 50 MB)

Only the standard library is used: the pictures are drawn and encoded here (scenes.py,
imaging.py), the finding texts are written as RTF as word processors write them (rtfwriter.py),
and the list is written in the list file's own form: UTF-8 byte-order mark, then compact JSON
in 7-bit ASCII with every other character escaped as \\uXXXX in upper-case hexadecimal.
"""

import argparse
import base64
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenes  # noqa: E402
from rtfwriter import RichEditDocument, WordDocument  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "RepairRequest - 24 Harbor View Lane.tzmo")

ADDRESS = "24 Harbor View Lane, Port Ellery, ME 04127"

# Each finding: where it sits in the report, its text, its pictures and the buyer's choices.
# Text markup: [[b,i,u,red,blue,green,hl|text]]; "style" names the word processor that wrote it.
FINDINGS = [
    {
        "chapter": "Roof", "qualifier": "Repair", "topic": "Roof Covering", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The architectural asphalt shingles show [[i|moderate granule loss]] across the "
                  "south-facing slope, and two shingles are [[b,red|missing]] about 6 feet below the ridge. Several "
                  "tabs near the eave are [[u|lifted or creased]], which usually means the sealant strips have "
                  "released."),
            ("p", "The covering appears to be 16\u201318 years old, near the end of its expected service life."),
            ("p", "[[b|Recommendation:]] Have a licensed roofing contractor replace the missing shingles, reseal the "
                  "lifted tabs and evaluate the remaining life of the roof covering."),
        ],
        "pictures": [("roof_shingles", "jpeg", "South slope - missing shingles"),
                     ("roof_shingles", "jpeg", "Lifted tabs at eave")],
        "include": True, "request": "repair", "fund": 0, "credit": 0,
        "comment": "Please repair before closing and provide the roofer\u2019s invoice.",
    },
    {
        "chapter": "Roof", "qualifier": "Safety", "topic": "Chimney and Flashing", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The step flashing at the chimney\u2019s downhill side has [[b,red|pulled away]] "
                  "from the brick, and the counter-flashing is held only by caulk. Efflorescence on the lower courses "
                  "indicates water has been getting in for some time."),
            ("p", "Noted at the chimney:"),
            ("bullet", "Loose and spalled bricks at the crown, two courses down"),
            ("bullet", "Cracked mortar crown with no drip edge"),
            ("bullet", "No rain cap or spark arrestor on the flue"),
            ("p", "[[b|Recommendation:]] A qualified mason should rebuild the crown, repoint loose brick and install "
                  "new step and counter-flashing. [[i|Falling masonry is a safety hazard at the front entry.]]"),
        ],
        "pictures": [("chimney_flashing", "jpeg", "Chimney flashing separated")],
        "include": True, "request": "fund", "fund": 1850, "credit": 0,
        "comment": "Mason quoted $1,850 for crown, repointing and flashing.",
    },
    {
        "chapter": "Roof", "qualifier": "Maintenance", "topic": "Gutters and Downspouts", "style": "richedit",
        "text": [
            ("p", "[[b|Observation:]] Gutters along the rear of the house are full of leaves and granules; the "
                  "downspout at the northwest corner discharges directly against the foundation."),
            ("bullet", "Clean all gutters and flush the downspouts"),
            ("bullet", "Add extensions to carry water at least 4 feet from the foundation"),
            ("p", "[[i|Routine maintenance item.]]"),
        ],
        "pictures": [],
        "include": False, "request": "repair", "fund": 0, "credit": 0, "comment": "",
    },
    {
        "chapter": "Exterior", "qualifier": "Repair", "topic": "Grading and Drainage", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The soil along the west and south foundation walls slopes [[b,u|toward]] the "
                  "house over the first 6 feet. Water stains on the basement wall below this area suggest that "
                  "runoff is reaching the foundation."),
            ("p", "[[b|Recommendation:]] Regrade so the soil falls at least 6 inches over the first 10 feet away "
                  "from the foundation, and keep mulch 4\u20136 inches below the siding."),
        ],
        "pictures": [("site_plan_drainage", "png", "Drainage sketch")],
        "include": True, "request": "credit", "fund": 0, "credit": 1200,
        "comment": "We will have the grading done ourselves; credit requested.",
    },
    {
        "chapter": "Exterior", "qualifier": "Safety", "topic": "Deck", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The deck ledger board is nailed to the band joist with no lag screws or "
                  "through-bolts, and there is no flashing above it. [[b,red|Wood rot]] was probed at the ledger "
                  "near the kitchen door. Three joists lack hangers."),
            ("p", "[[b|Recommendation:]] A licensed contractor should replace the ledger with a properly flashed and "
                  "bolted one, install joist hangers and evaluate the framing for further decay. "
                  "[[hl|Limit use of the deck until corrected.]]"),
        ],
        "pictures": [("deck_ledger", "jpeg", "Deck ledger rot")],
        "include": True, "request": "replace", "fund": 0, "credit": 0,
        "comment": "Ledger must be replaced, not sistered.",
    },
    {
        "chapter": "Structure", "qualifier": "Monitor", "topic": "Foundation", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] A vertical crack about \u215b inch wide runs the full height of the poured "
                  "foundation wall on the west side of the basement. Its edges are even and there is no offset "
                  "between the sides. The moisture meter read 28% at the base of the crack."),
            ("p", "Cracks of this kind are common shrinkage cracks. [[i|This crack did not show signs of "
                  "ongoing movement]], but it admits water."),
            ("p", "[[b|Recommendation:]] Seal the crack with an injected epoxy or polyurethane and monitor it. Consult "
                  "a structural engineer if it widens or displaces."),
        ],
        "pictures": [("foundation_crack", "jpeg", "West wall crack"),
                     ("moisture_meter", "png", "Moisture reading at crack")],
        "include": False, "request": "repair", "fund": 0, "credit": 0, "comment": "",
    },
    {
        "chapter": "Electrical", "qualifier": "Safety", "topic": "Service Panel", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] In the 200-ampere main panel in the garage:"),
            ("bullet", "[[b,red|Double-tapped]] 20-ampere breaker: two conductors under a single terminal"),
            ("bullet", "Two open knockouts in the dead front"),
            ("bullet", "White conductors used as hot wires without re-marking"),
            ("bullet", "Several circuits are not labelled"),
            ("p", "[[b|Recommendation:]] Have a [[u|licensed electrician]] correct these conditions and check the "
                  "rest of the system. [[i|These are shock and fire hazards.]]"),
        ],
        "pictures": [("service_panel", "jpeg", "Double tap at breaker 7")],
        "include": True, "request": "repair", "fund": 0, "credit": 0,
        "comment": "Licensed electrician only. Please provide the invoice before closing.",
    },
    {
        "chapter": "Electrical", "qualifier": "Safety", "topic": "GFCI Protection", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] Ground-fault protection was tested at the locations where current standards "
                  "require it:"),
            ("table", [["Location", "Receptacles", "Result"],
                       ["Kitchen counter", "4", "[[green|Protected]]"],
                       ["Hall bathroom", "1", "[[b,red|No protection]]"],
                       ["Garage", "2", "[[b,red|Did not trip]]"],
                       ["Exterior, rear", "1", "[[b,red|No cover, no protection]]"]],
             [3000, 1800, 3600]),
            ("p", "[[b|Recommendation:]] Install GFCI protection at the bathroom, garage and exterior receptacles and "
                  "a weather-resistant in-use cover outside."),
        ],
        "pictures": [("gfci_receptacle", "png", "Garage GFCI failed test")],
        "include": True, "request": "credit", "fund": 0, "credit": 450, "comment": "",
    },
    {
        "chapter": "Plumbing", "qualifier": "Safety", "topic": "Water Heater", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The 50-gallon gas water heater was made in 2010, so it is about 14 years old. "
                  "The temperature and pressure relief valve\u2019s discharge pipe [[b,red|ends 18 inches above the "
                  "floor]] instead of within 6 inches of it. Water was measured at 128\u00b0F at the kitchen tap."),
            ("p", "[[b|Recommendation:]] Extend the discharge pipe and budget for replacement: the heater is past its "
                  "typical life of 8\u201312 years. [[i|Set the temperature to about 120\u00b0F to reduce the risk of "
                  "scalding.]]"),
        ],
        "pictures": [("water_heater", "jpeg", "Water heater and TPR pipe")],
        "include": True, "request": "replace", "fund": 0, "credit": 0,
        "comment": "Replace with a new unit of the same capacity; permit and inspection by the seller.",
    },
    {
        "chapter": "Plumbing", "qualifier": "Repair", "topic": "Kitchen Sink", "style": "richedit",
        "text": [
            ("p", "[[b|Observation:]] A slow drip was observed at the slip joint of the P-trap under the kitchen sink. "
                  "The cabinet floor is [[u|stained and swollen]] below it."),
            ("p", "[[b|Recommendation:]] A plumber should reseat or replace the trap and check the cabinet floor for "
                  "further damage."),
        ],
        "pictures": [("sink_trap", "jpeg", "Leak at P-trap")],
        "include": True, "request": "repair", "fund": 0, "credit": 0, "comment": "",
    },
    {
        "chapter": "Plumbing", "qualifier": "Maintenance", "topic": "Hose Bibbs", "style": "richedit",
        "text": [
            ("p", "The exterior faucets at the front and rear have no anti-siphon (backflow) devices."),
            ("p", "[[b|Recommendation:]] Install vacuum breakers on both faucets; they are inexpensive and screw on."),
        ],
        "pictures": [],
        "include": False, "request": "repair", "fund": 0, "credit": 0, "comment": "",
    },
    {
        "chapter": "Heating and Cooling", "qualifier": "Maintenance", "topic": "Furnace", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The gas forced-air furnace responded to the thermostat and produced heat. The "
                  "filter is [[b|heavily loaded]] and there is no record of service in the last two years."),
            ("p", "[[b|Recommendation:]] Have an HVAC technician clean and service the furnace, test the heat "
                  "exchanger and check for carbon monoxide."),
        ],
        "pictures": [],
        "include": True, "request": "fund", "fund": 275, "credit": 0,
        "comment": "Service by a licensed HVAC company; $275 covers a full tune-up.",
    },
    {
        "chapter": "Heating and Cooling", "qualifier": "Repair", "topic": "Air Conditioning", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The split-system air conditioner ran, but the difference between supply and "
                  "return air was only [[b,red|11\u00b0F]], below the 15\u201322\u00b0F that a unit in good order "
                  "gives. The insulation on the refrigerant line is torn off near the condenser."),
            ("p", "[[b|Recommendation:]] An HVAC technician should check the refrigerant charge and airflow and "
                  "replace the line insulation."),
        ],
        "pictures": [],
        "include": True, "request": "credit", "fund": 0, "credit": 600,
        "comment": "Credit so we can have our own technician look at it.",
    },
    {
        "chapter": "Interior", "qualifier": "Repair", "topic": "Windows", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The double-pane windows in the two front bedrooms show [[i|fogging between the "
                  "panes]]: their seals have failed. A thermal scan showed cold air entering at the lower corners of "
                  "the same sashes."),
            ("bullet", "Front bedroom, left window"),
            ("bullet", "Front bedroom, right window"),
            ("bullet", "Second bedroom, window facing the street"),
            ("p", "[[b|Recommendation:]] Replace the insulated glass units; the sashes themselves are sound."),
        ],
        "pictures": [("thermal_window", "png", "Thermal scan, front bedroom")],
        "include": True, "request": "replace", "fund": 0, "credit": 0, "comment": "",
    },
    {
        "chapter": "Interior", "qualifier": "Safety", "topic": "Smoke and CO Alarms", "style": "richedit",
        "text": [
            ("p", "[[b|Observation:]] [[b,red|No smoke alarms]] were found in the bedrooms, and there is no carbon "
                  "monoxide alarm on the bedroom level, although the house has gas appliances and an attached garage."),
            ("bullet", "Install a smoke alarm in each bedroom and in the hall outside them"),
            ("bullet", "Install a carbon monoxide alarm on each level"),
            ("p", "[[i|Required by the municipality at the sale of a home.]]"),
        ],
        "pictures": [],
        "include": True, "request": "repair", "fund": 0, "credit": 0,
        "comment": "Required for the certificate of occupancy \u2014 seller to install.",
    },
    {
        "chapter": "Interior", "qualifier": "Maintenance", "topic": "Doors", "style": "richedit",
        "text": [
            ("p", "The door to the primary bathroom sticks at the head jamb and does not latch. Adjust the hinges or "
                  "plane the door."),
        ],
        "pictures": [],
        "include": False, "request": "repair", "fund": 0, "credit": 0, "comment": "",
    },
    {
        "chapter": "Attic and Insulation", "qualifier": "Maintenance", "topic": "Insulation", "style": "word",
        "text": [
            ("p", "[[b|Observation:]] The attic floor has about 6 inches of fiberglass batts, roughly [[b|R-19]]. "
                  "Batts are displaced near the attic hatch, and the hatch itself is not insulated or "
                  "weather-stripped."),
            ("p", "[[b|Recommendation:]] Add insulation to reach [[u|R-49]], the level recommended for this climate, "
                  "and insulate and weather-strip the hatch. [[green|Local utilities offer rebates for this work.]]"),
        ],
        "pictures": [("attic_insulation", "jpeg", "Attic insulation")],
        "include": False, "request": "repair", "fund": 0, "credit": 0,
        "comment": "Nice to have; not asking for this one.",
    },
]

PORTRAIT = {"water_heater"}


def draw_picture(scene, fmt, rng, width=480, height=360, quality=80):
    if scene in PORTRAIT:
        width, height = height, width
    canvas = getattr(scenes, scene)(width, height, rng)
    return canvas.jpeg(quality) if fmt == "jpeg" else canvas.png()


def finding_rtf(finding, rsid):
    if finding["style"] == "richedit":
        document = RichEditDocument()
    else:
        document = WordDocument(rsid, title=finding["topic"])
    for kind, *content in finding["text"]:
        if kind == "p":
            document.paragraph(content[0])
        elif kind == "bullet":
            document.bullet(content[0])
        elif kind == "table":
            document.table(content[0], content[1])
    return document.rtf()


def cover_rtf():
    document = WordDocument(6515637, title="Home Inspection Report")
    document.heading("Home Inspection Report", size=44, align="qc")
    document.paragraph("[[b|24 Harbor View Lane]]", align="qc", space_after=0)
    document.paragraph("Port Ellery, ME 04127", align="qc")
    document.table([["Prepared for", "Dana and Chris Whitfield"],
                    ["Inspection date", "Tuesday, May 14, 2024, 9:00 a.m."],
                    ["Inspector", "Marcus Ortega, Harborline Home Inspections (license HI-2281)"],
                    ["Weather", "Overcast, 58\u00b0F, light rain the previous night"],
                    ["Property", "Two-story colonial, built 1987, about 2,150 sq ft, full basement"]],
                   [2600, 6400], header=False)
    document.paragraph("This summary lists the conditions that, in the inspector\u2019s opinion, call for repair, "
                       "replacement or further evaluation. Items marked [[b,red|Safety]] should be addressed first.")
    document.paragraph("[[i|The inspection is visual and non-invasive; it is not a guarantee of future "
                       "performance. See the full report for limitations.]]")
    return document.rtf()


# ---- the list file's own JSON form ----

def json_string(text):
    out = ['"']
    short = {'"': '\\"', "\\": "\\\\", "\b": "\\b", "\t": "\\t", "\n": "\\n", "\f": "\\f", "\r": "\\r"}
    for ch in text:
        code = ord(ch)
        if ch in short:
            out.append(short[ch])
        elif 32 <= code <= 127:
            out.append(ch)
        elif code < 0x10000:
            out.append("\\u%04X" % code)
        else:
            code -= 0x10000
            out.append("\\u%04X\\u%04X" % (0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)))
    out.append('"')
    return "".join(out)


class JsonObject(list):
    """Members of a JSON object as (key, value) pairs, in the order they are written."""


def json_value(value):
    if isinstance(value, JsonObject):
        return "{" + ",".join(json_string(k) + ":" + json_value(v) for k, v in value) + "}"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return json_string(value)
    if isinstance(value, list):
        return "[" + ",".join(json_value(v) for v in value) + "]"
    raise TypeError(type(value))


def list_item(finding, rtf, images):
    request = finding["request"]
    return JsonObject([
        ("Qualifiers", finding["qualifier"]),
        ("Chapter", finding["chapter"]),
        ("Topic", finding["topic"]),
        ("LinkedText", rtf),
        ("Images", [JsonObject([("Name", name), ("Image", base64.b64encode(data).decode("ascii"))]) for name, data in images]),
        ("Include", finding["include"]),
        ("Repair", request == "repair"),
        ("Replace", request == "replace"),
        ("Fund", request == "fund"),
        ("Credit", request == "credit"),
        ("FundAmt", finding["fund"]),
        ("CreditAmt", finding["credit"]),
        ("Comment", finding["comment"]),
    ])


def write_list(path, items):
    report = JsonObject([("CoverPage", cover_rtf()), ("PropertyAddress", ADDRESS), ("Summary", items)])
    data = b"\xef\xbb\xbf" + json_value(report).encode("ascii")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)


def make_sample(path):
    rng = random.Random(24)
    items = []
    for index, finding in enumerate(FINDINGS):
        images = []
        for scene, fmt, name in finding["pictures"]:
            extension = ".jpg" if fmt == "jpeg" else ".png"
            images.append((name + extension, draw_picture(scene, fmt, rng)))
        items.append(list_item(finding, finding_rtf(finding, 1840000 + index * 7919), images))
    return write_list(path, items)


def make_large(path, findings=300, pictures_per_finding=2):
    """A list of the same shape as a long report: findings cycle through the sample's, each with
    its own number and amounts, and pictures come from a pool of larger photos."""
    rng = random.Random(300)
    photo_scenes = [s for f in FINDINGS for s, fmt, _ in f["pictures"] if fmt == "jpeg"]
    graphic_scenes = [s for f in FINDINGS for s, fmt, _ in f["pictures"] if fmt == "png"]
    pool = []
    for k, scene in enumerate(dict.fromkeys(photo_scenes)):
        pool.append((scene + ".jpg", draw_picture(scene, "jpeg", random.Random(k), 800, 600, 85)))
    for k, scene in enumerate(dict.fromkeys(graphic_scenes)):
        pool.append((scene + ".png", draw_picture(scene, "png", random.Random(k), 800, 600)))
    items = []
    for index in range(findings):
        template = dict(FINDINGS[index % len(FINDINGS)])
        template["topic"] = "%s (%d)" % (template["topic"], index + 1)
        template["request"] = ["repair", "replace", "fund", "credit"][rng.randrange(4)]
        template["fund"] = rng.randrange(0, 5000, 25) if template["request"] == "fund" else 0
        template["credit"] = rng.randrange(0, 5000, 25) if template["request"] == "credit" else 0
        template["include"] = rng.random() < 0.7
        images = [pool[(index * pictures_per_finding + k) % len(pool)] for k in range(pictures_per_finding)]
        items.append(list_item(template, finding_rtf(template, 1840000 + index), images))
    return write_list(path, items)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--large", metavar="OUT", help="write the large benchmark list to OUT")
    parser.add_argument("--out", metavar="FILE", default=SAMPLE, help="where to write the sample list")
    args = parser.parse_args()
    if args.large:
        size = make_large(args.large)
        print("%s: %.1f MB" % (args.large, size / 1e6))
    else:
        size = make_sample(args.out)
        print("%s: %d bytes" % (args.out, size))


if __name__ == "__main__":
    main()
