#!/usr/bin/python3
"""What a disc's pictures say, read by OCR (Debian's tesseract-ocr) as a player reads them:

    check_art.py IMAGE --game NAME [--without NAME...]

Takes the launcher's title picture and icon from INSTALL.EXE and the wizard's side and header
pictures from SETUP.EXE, as the image holds them. The title picture must also be black in its
bottom 12 rows, where the Install dialog's buttons stand. Each picture must read NAME (the icon, which
has room for one letter, NAME's first letter, beside which an edge may read as I or L) and none of
--without. OCR misreads a letter now
and then, so each picture is read in a few ways (sizes, thresholds, page layouts) and a name
counts as read when one reading holds it with at most one letter in seven wrong. Prints what
each picture read; exits 1 when a picture misses NAME or reads a name of --without.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import unicodedata

CONVERT = "/usr/bin/convert"  # the real ImageMagick; /usr/local/bin may hold a stand-in
# The letters OCR's English data gives for letters it does not have.
FOLDS = {"Ð": "D", "Þ": "TH", "Æ": "AE", "Ø": "O", "ß": "SS", "Œ": "OE"}
# (how ImageMagick prepares the picture, tesseract's page layout) for each reading; the
# letters are light on dark, so every reading turns them dark on light.
WAYS = [("-resize %d%% -negate", "11"), ("-resize %d%% -threshold 40%% -negate", "11"),
        ("-resize %d%% -blur 0x1 -threshold 40%% -negate", "6")]


def letters(text):
    """Upper-case A-Z and digits only: accents dropped, blanks and signs gone."""
    text = "".join(FOLDS.get(ch, ch) for ch in text.upper())
    text = unicodedata.normalize("NFKD", text)
    return "".join(ch for ch in text if "A" <= ch <= "Z" or "0" <= ch <= "9")


def nearest(name, text):
    """The fewest letters to change, add or drop to find name anywhere in text."""
    row = [0] * (len(text) + 1)
    for i, ch in enumerate(name, 1):
        new = [i] + [0] * len(text)
        for j, other in enumerate(text, 1):
            new[j] = min(row[j - 1] + (ch != other), row[j] + 1, new[j - 1] + 1)
        row = new
    return min(row)


def reads(name, texts):
    wanted = letters(name)
    return any(nearest(wanted, letters(text)) <= len(wanted) // 7 for text in texts)


def ocr(path, scale, single_letter=False):
    """The picture's text in each way of reading it."""
    texts = []
    ways = [("-resize %d%% -negate", "10")] if single_letter else WAYS
    for prepare, layout in ways:
        image = subprocess.run([CONVERT, path, "-alpha", "off", "-colorspace", "Gray"]
                               + (prepare % scale).split() + ["png:-"],
                               check=True, stdout=subprocess.PIPE).stdout
        text = subprocess.run(["tesseract", "stdin", "stdout", "--psm", layout], input=image,
                              check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        texts.append(" ".join(text.decode("utf-8", "replace").split()))
    return texts


def dark_bottom(path):
    """Whether the bottom 12 rows of a 554x287 picture are black: no channel above 8 of 255."""
    top = subprocess.run([CONVERT, path, "-crop", "554x12+0+275", "+repage", "-format",
                          "%[fx:maxima.r] %[fx:maxima.g] %[fx:maxima.b]", "info:"],
                         check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    return max(float(v) for v in top) <= 8 / 255.0


TITLE = "the launcher's title picture"


def pictures(image, folder):
    """(what, file, scale for OCR, icon?) of each picture on the disc."""
    for name in ("INSTALL.EXE", "SETUP.EXE"):
        subprocess.run(["xorriso", "-osirrox", "on", "-indev", image, "-extract", "/" + name,
                        os.path.join(folder, name)], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["7z", "x", "-y", "-o" + os.path.join(folder, name + ".d"),
                        os.path.join(folder, name)], check=True, stdout=subprocess.DEVNULL)
    launcher = os.path.join(folder, "INSTALL.EXE.d", ".rsrc")
    setup = os.path.join(folder, "SETUP.EXE.d", "$PLUGINSDIR")
    icons = sorted(os.listdir(os.path.join(launcher, "ICON")))
    return [(TITLE, os.path.join(launcher, "BITMAP", "135.bmp"), 200, False),
            ("the wizard's side picture", os.path.join(setup, "modern-wizard.bmp"), 300, False),
            ("the wizard's header picture", os.path.join(setup, "modern-header.bmp"), 500, False)] + \
           [("the launcher's icon %s" % icon, os.path.join(launcher, "ICON", icon), 1000, True)
            for icon in icons]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("image")
    parser.add_argument("--game", required=True)
    parser.add_argument("--without", nargs="*", default=[])
    args = parser.parse_args()
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        found = pictures(args.image, folder)
        for what, path, scale, icon in found:
            texts = ocr(path, scale, icon)
            print("%s reads: %s" % (what, " | ".join(texts)))
            wanted = letters(args.game)[:1] if icon else args.game
            if icon:
                # At 16x16 OCR may read the one letter twice, and the shield's upright edge
                # beside it as an I or an L.
                if not any(letters(text) and set(letters(text)) - ({"I", "L"} - {wanted}) == {wanted}
                           for text in texts):
                    faults.append("%s does not read %s, the game's first letter" % (what, wanted))
                continue
            if what == TITLE and not dark_bottom(path):
                faults.append("%s is not black in its bottom 12 rows, where the Install dialog's "
                              "buttons stand" % what)
            if not reads(wanted, texts):
                faults.append("%s does not read %s" % (what, args.game))
            faults += ["%s reads %s" % (what, other) for other in args.without if reads(other, texts)]
    for fault in faults:
        print(fault)
    print("%d pictures read, %d faults" % (len(found), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
