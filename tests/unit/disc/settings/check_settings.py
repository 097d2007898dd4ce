#!/usr/bin/python3
"""The disc settings' check (disc/DiscSettings.py), run as the build runs it:

    check_settings.py REPOSITORY

A table of bad settings files, each refused with its file, line, key and message and with
nothing written; a good file with a folder of the game's files in a subfolder, and what is
made of it. Prints one line per fault and exits 1 on any.
"""
import os
import subprocess
import sys
import tempfile

REPOSITORY = os.path.abspath(sys.argv[1])
TOOL = os.path.join(REPOSITORY, "disc", "DiscSettings.py")

# A good disc of a game the tests make up; each case below changes, adds or drops lines.
GOOD = [
    "; a disc the project has never seen",
    "game = Mürbeck",
    "publisher = Haldane Spiele",
    "program = MURB.EXE",
    "files = game",
    "record_key = SOFTWARE\\Haldane\\Muerbeck\\Spiel",
    "mutex = HaldaneMurbeckLauncher",
    "disc_label = MUERBECK",
]
GOOD_LINE = {line.split(" =")[0]: number for number, line in enumerate(GOOD, 1) if "=" in line}


def with_value(key, value):
    return [("%s = %s" % (key, value)) if line.startswith(key + " =") else line for line in GOOD]


def without(key):
    return [line for line in GOOD if not line.startswith(key + " =")]


def added(*lines):
    return GOOD + list(lines)


# (what is wrong, settings lines, line, key, part of the message). The line of an added line
# is len(GOOD) + its place.
END = len(GOOD)
CASES = [
    ("a line that is no setting", added("game is Mürbeck"), END + 1, "-", "neither"),
    ("a key the settings do not have", added("colour = red"), END + 1, "colour", "not a key"),
    ("a key given twice", added("game = Norrby"), END + 1, "game", "second time (first on line 2)"),
    ("a key without a value", with_value("mutex", ""), GOOD_LINE["mutex"], "mutex", "no value"),
    ("a required key missing", without("record_key"), 0, "record_key", "is missing"),
    ("a text outside code page 1252", with_value("game", "M\u0171rbeck"), GOOD_LINE["game"], "game",
     "code page 1252 lacks"),
    ("a control character", with_value("publisher", "Haldane\tSpiele"), GOOD_LINE["publisher"],
     "publisher", "control character U+0009"),
    ("a game that is no folder name", with_value("game", "M\u00fcrbeck: Teil 2"), GOOD_LINE["game"],
     "game", "folder name cannot hold"),
    ("a publisher ending in a dot", with_value("publisher", "Haldane Inc."), GOOD_LINE["publisher"],
     "publisher", "begin or end with a blank or a dot"),
    ("a default folder that INSTALL.EXE would split",
     added("default_folder = Haldane\\Spiele-fuer-alle"), END + 1, "default_folder", '"-f"'),
    ("a default folder made from a game with -f", with_value("game", "Mega-fun"), 0,
     "default_folder", 'its default, {publisher}\\{game}'),
    ("a record key outside SOFTWARE", with_value("record_key", "SYSTEM\\Haldane\\Setup"),
     GOOD_LINE["record_key"], "record_key", "SOFTWARE\\"),
    ("a record key of two levels", with_value("record_key", "SOFTWARE\\Haldane"),
     GOOD_LINE["record_key"], "record_key", "at least three levels"),
    ("a record key with an empty level", with_value("record_key", "SOFTWARE\\\\Haldane\\Setup"),
     GOOD_LINE["record_key"], "record_key", "empty level"),
    ("a record key beside which the folders cannot be noted",
     with_value("record_key", "SOFTWARE\\Haldane\\Folders"), GOOD_LINE["record_key"],
     "record_key", "Folders"),
    ("a record key where the setup notes its install",
     with_value("record_key", "SOFTWARE\\Haldane\\Muerbeck\\Setup"), GOOD_LINE["record_key"],
     "record_key", "Setup"),
    ("a record key too long for the registry",
     with_value("record_key", "SOFTWARE\\Haldane\\" + "x" * 250), GOOD_LINE["record_key"],
     "record_key", "holds 255"),
    ("a mutex with a backslash", with_value("mutex", "Global\\Murbeck"), GOOD_LINE["mutex"],
     "mutex", "backslash"),
    ("a label in lower case", with_value("disc_label", "Muerbeck"), GOOD_LINE["disc_label"],
     "disc_label", "ISO 9660"),
    ("a label of more than 16 characters", with_value("disc_label", "MUERBECK_DEMO_DISC_1"),
     GOOD_LINE["disc_label"], "disc_label", "ISO 9660"),
    ("a label with a hyphen", with_value("disc_label", "MUER-BECK"), GOOD_LINE["disc_label"],
     "disc_label", "ISO 9660"),
    ("a program name longer than 8.3", with_value("program", "Muerbeck2.exe"),
     GOOD_LINE["program"], "program", "8.3"),
    ("a program that is not a program", with_value("program", "MURB.BAT"), GOOD_LINE["program"],
     "program", "8.3"),
    ("a files folder that is not there", with_value("files", "nowhere"), GOOD_LINE["files"],
     "files", "not a folder"),
    ("a files folder without the program", with_value("program", "OTHER.EXE"),
     GOOD_LINE["files"], "files", "does not hold OTHER.EXE"),
    ("no files and no stand-in", without("files"), 0, "files", "is missing"),
    ("a stand-in over the game's own program", added("stand_in = yes"), GOOD_LINE["files"],
     "files", "which the build makes"),
    ("a stand-in that is neither yes nor no", added("stand_in = maybe"), END + 1, "stand_in",
     "yes or no"),
    ("a title picture that is not a BMP", added("title_picture = game/MURB.EXE"), END + 1,
     "title_picture", "not a BMP"),
    ("an icon that is not there", added("icon = art/murbeck.ico"), END + 1, "icon", "not a file"),
    ("a text that names an unknown value", added("install_caption = Install {gamer}"), END + 1,
     "install_caption", "{gamer}"),
    ("a text whose brace closes nothing", added("play_caption = Play } {game}"), END + 1,
     "play_caption", "brace"),
    ("texts that name each other", added("entry_name = {start_menu_folder}",
                                         "start_menu_folder = {entry_name}"), END + 1,
     "entry_name", "names itself"),
    ("a README template naming an unknown text", added("readme = bad-readme.in"), END + 1,
     "readme", "@colour@"),

]
# (what is wrong, a file put into the good disc's files folder, part of the message): each
# refused on the line of "files".
FILE_CASES = [
    ("a game's file that the setup writes itself", "UNSETUP.LOG", "which the setup writes itself"),
    ("a game's file too deep below a long install folder",
     os.path.join("Daten", "Karten", "x" * 42 + ".dat"), "more than 55 characters"),
    ("a game's file whose name Windows refuses", "Karte?.map", "file name cannot hold"),
]


def make_fixture(folder, lines, raw=None):
    game = os.path.join(folder, "game")
    os.makedirs(os.path.join(game, "Daten", "Karten"))
    for name, data in (("MURB.EXE", b"MZ"), ("LIESMICH.TXT", b"Hallo"),
                       (os.path.join("Daten", "welt.dat"), b"\0" * 10),
                       (os.path.join("Daten", "Karten", "Nord.map"), b"n")):
        with open(os.path.join(game, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "bad-readme.in"), "w", encoding="utf-8") as f:
        f.write("@game@\n@colour@\n")
    path = os.path.join(folder, "disc.ini")
    with open(path, "wb") as f:
        f.write(raw if raw is not None else ("\n".join(lines) + "\n").encode("utf-8"))
    return path


def run(path, output):
    return subprocess.run([sys.executable, TOOL, path, output], capture_output=True, text=True)


def main():
    faults = []
    cases = list(CASES)
    # Bytes that are not UTF-8, on the game's line.
    raw = ("\n".join(GOOD) + "\n").encode("utf-8").replace("Mürbeck".encode("utf-8"), b"M\xfcrbeck")
    cases.append(("a line that is not UTF-8", None, GOOD_LINE["game"], "-", "not UTF-8", raw))
    cases += [(what, GOOD, GOOD_LINE["files"], "files", text, None, extra)
              for what, extra, text in FILE_CASES]
    for case in cases:
        what, lines, line, key, text = case[:5]
        with tempfile.TemporaryDirectory() as folder:
            path = make_fixture(folder, lines, case[5] if len(case) > 5 else None)
            if len(case) > 6:
                with open(os.path.join(folder, "game", case[6]), "wb") as f:
                    f.write(b"x")
            output = os.path.join(folder, "out")
            result = run(path, output)
            expected = "%s:%d: %s: " % (path, line, key)
            first = result.stderr.splitlines()[0] if result.stderr else ""
            if result.returncode != 1 or not first.startswith(expected) or text not in first:
                faults.append("%s: exit %d, %r; expected %r with %r" %
                              (what, result.returncode, result.stderr.strip(), expected, text))
            if os.path.exists(output):
                faults.append("%s: %s was written" % (what, output))

    # The good disc: its files, folders before their files, and its names in what is made.
    with tempfile.TemporaryDirectory() as folder:
        path = make_fixture(folder, GOOD)
        output = os.path.join(folder, "out")
        result = run(path, output)
        if result.returncode != 0:
            faults.append("the good disc is refused: %s" % result.stderr.strip())
        else:
            with open(os.path.join(output, "DiscSettings.nsh"), encoding="utf-8-sig") as f:
                nsh = f.read()
            # The folders outermost first, then deepest first, then the files but the program,
            # which the setup takes from GAME_EXE, and those again, numbered from 1.
            order = [line.split(" ", 4)[-1] for line in nsh.splitlines() if line.startswith("  !insertmacro")]
            files = ['"Daten\\Karten\\Nord.map"', '"Daten\\welt.dat"', '"LIESMICH.TXT"']
            want = ['"Daten"', '"Daten\\Karten"', '"Daten\\Karten"', '"Daten"']
            want += [name + ' "%s"' % os.path.join(folder, "game", *name.strip('"').split("\\")) for name in files]
            want += ["%d %s" % (number, name) for number, name in enumerate(files, 1)]
            if '  !define GAME_EXE "%s"' % os.path.join(folder, "game", "MURB.EXE") not in nsh.splitlines():
                faults.append("the setup does not take the game's program from its folder")
            if order != want:
                faults.append("the game's files in the setup: %r, expected %r" % (order, want))
            with open(os.path.join(output, "DiscSettings.h"), encoding="ascii") as f:
                header = f.read()
            for row in ('#define DISC_GAME "M\\374rbeck"',
                        '#define DISC_RECORD_CHAIN "SOFTWARE", "Haldane", "Muerbeck", "Spiel"',
                        '#define DISC_INSTALL_CAPTION "Install M\\374rbeck"',
                        '#define DISC_LOG_VARIABLE "MUERBECK_DEMO_LOG"'):
                if row not in header.splitlines():
                    faults.append("DiscSettings.h lacks %s" % row)
            # The About box's notice in its two lines, and no other text broken.
            with open(os.path.join(output, "DiscResources.h"), encoding="ascii") as f:
                resources = f.read().splitlines()
            for row in ('#define DISC_RC_ABOUT_NOTICE "\\251 2026 Haldane Spiele.\\nAll rights reserved."',
                        '#define DISC_RC_COPYRIGHT_VALUE "Copyright \\251 2026 Haldane Spiele. All rights reserved.\\0"'):
                if row not in resources:
                    faults.append("DiscResources.h lacks %s" % row)
            with open(os.path.join(output, "AUTORUN.INF"), "rb") as f:
                if f.read() != b"[autorun]\r\nopen=INSTALL.EXE\r\nicon=INSTALL.EXE,0\r\nlabel=M\xfcrbeck Demo\r\n":
                    faults.append("AUTORUN.INF is not the disc's")
            with open(os.path.join(output, "README.TXT"), "rb") as f:
                readme = f.read()
            if not readme.startswith(b"M\xfcrbeck - Demo\r\n==============\r\n") or b"Norvaly" in readme:
                faults.append("README.TXT does not begin with the game's name and its rule: %r" % readme[:40])

    for fault in faults:
        print(fault)
    print("%d bad settings files checked, %d faults" % (len(cases), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
