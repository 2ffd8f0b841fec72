#!/usr/bin/env python3
"""Compares how we read RTF with how LibreOffice reads it.

For every *.rtf under the folders given: our text (rtf_bench --text) against LibreOffice's plain
text export of the same file ("text"), and LibreOffice's text of the RTF we write back
(rtf_bench --rtf) against LibreOffice's text of the original ("written"). Blanks are left out and
bullet glyphs count as equal; each figure is the share of matching characters, in percent.
LibreOffice's text export leaves out footnotes and endnotes, which our text lists after the body:
where the rest of our text matches LibreOffice's whole, that tail is not counted (its length is
shown in the last column).

  bench/compare_with_libreoffice.py [--build BUILD] [--keep WORKDIR] FOLDER...
"""
import argparse
import difflib
import os
import pathlib
import subprocess
import sys
import tempfile

# Symbol, Wingdings and OpenSymbol bullets as their fonts' private-use codes too.
BULLETS = "•·◦▪▫■□●○‣⁃∙➢➤✓✔" + "\uf0b7\uf0a7\uf0d8\uf076\uf0fc\uf095"


def normalise(text):
    out = []
    for ch in text:
        if ch.isspace() or ch == "\ufeff":
            continue
        out.append("•" if ch in BULLETS else ch)
    return "".join(out)


def similarity(ours, theirs):
    """Percent of matching characters, and the length of a note tail left out of the count."""
    a, b = normalise(ours), normalise(theirs)
    if not a and not b:
        return 100.0, 0
    matcher = difflib.SequenceMatcher(None, a, b, autojunk=False)
    blocks = matcher.get_matching_blocks()
    matched = sum(block.size for block in blocks)
    if b and matched == len(b):
        body_end = max(block.a + block.size for block in blocks if block.size)
        if matched == body_end:
            return 100.0, len(a) - body_end
    return 100.0 * matcher.ratio(), 0


def libreoffice_texts(files, outdir):
    """LibreOffice's UTF-8 text export of each file, by file; None where it failed."""
    outdir.mkdir(parents=True, exist_ok=True)
    profile = "-env:UserInstallation=file://" + str(outdir / "profile")
    for start in range(0, len(files), 50):
        subprocess.run(["soffice", "--headless", profile, "--convert-to", "txt:Text (encoded):UTF8",
                        "--outdir", str(outdir)] + [str(f) for f in files[start:start + 50]],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1200)
    texts = {}
    for f in files:
        out = outdir / (f.stem + ".txt")
        texts[f] = out.read_text(encoding="utf-8", errors="replace") if out.exists() else None
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--build", default="build")
    parser.add_argument("--keep", help="work folder to keep (a temporary one by default)")
    args = parser.parse_args()
    bench = pathlib.Path(args.build) / "bench" / "rtf_bench"
    files = sorted(p for folder in args.folders for p in pathlib.Path(folder).rglob("*.rtf"))
    if not files:
        sys.exit("no *.rtf files in " + " ".join(args.folders))
    names = [f.stem for f in files]
    if len(set(names)) != len(names):
        sys.exit("two files share a name; LibreOffice's output would mix them")
    work = pathlib.Path(args.keep or tempfile.mkdtemp(prefix="compare-lo-"))
    written_dir = work / "written"
    written_dir.mkdir(parents=True, exist_ok=True)
    ours, status = {}, {}
    for f in files:
        run = subprocess.run([str(bench), "--text", str(f)], capture_output=True, timeout=300)
        ours[f] = run.stdout.decode("utf-8", errors="replace")
        status[f] = "ok" if run.returncode == 0 else "error"
        # rtf_bench --rtf names the written file after the source.
        subprocess.run([str(bench), "--rtf", str(written_dir), str(f)], capture_output=True, timeout=300)
    originals = libreoffice_texts(files, work / "lo-original")
    written_files = [written_dir / f.name for f in files if (written_dir / f.name).exists()]
    written = libreoffice_texts(written_files, work / "lo-written")
    text_sum = written_sum = 0.0
    counted = 0
    print("file\tread\ttext %\twritten %\tnote tail")
    for f in files:
        lo = originals[f]
        if lo is None:
            print(f"{f}\t{status[f]}\tLibreOffice failed")
            continue
        back = written.get(written_dir / f.name)
        text, tail = similarity(ours[f], lo)
        again = similarity(back, lo)[0] if back is not None else 0.0
        text_sum += text
        written_sum += again
        counted += 1
        print(f"{f}\t{status[f]}\t{text:.1f}\t{again:.1f}\t{tail}")
    if counted:
        print(f"average of {counted}\t\t{text_sum / counted:.1f}\t{written_sum / counted:.1f}")
    if not args.keep:
        print("work folder:", work, file=sys.stderr)


if __name__ == "__main__":
    main()
