#!/usr/bin/python3
"""The disc settings' check (disc/DiscSettings.py), run as the build runs it:

    check_settings.py REPOSITORY

A table of bad settings files, each refused with its file, line, key and message and with
nothing written; a good file with a folder of the game's files in a subfolder, and what is
made of it. Prints one line per fault and exits 1 on any.
"""
import os
import re
import shutil
import struct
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
    "record_key = SOFTWARE\\Haldane\\Muerbeck\\Inf",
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
    ("a required key missing", without("program"), 0, "program", "is missing"),
    ("a text outside code page 1252", with_value("game", "M\u0171rbeck"), GOOD_LINE["game"], "game",
     "code page 1252 lacks"),
    ("a control character", with_value("publisher", "Haldane\tSpiele"), GOOD_LINE["publisher"],
     "publisher", "control character U+0009"),
    ("a game that is no folder name", with_value("game", "M\u00fcrbeck: Teil 2"), GOOD_LINE["game"],
     "game", "folder name cannot hold"),
    ("a publisher ending in a dot", with_value("publisher", "Haldane Inc."), GOOD_LINE["publisher"],
     "publisher", "begin or end with a blank or a dot"),
    ("a game of a device's name", with_value("game", "CON"), GOOD_LINE["game"], "game", "device's name"),
    ("a game of a device's name with an extension", with_value("game", "nul.Demo"), GOOD_LINE["game"],
     "game", "device's name"),
    ("a publisher of a port's name", with_value("publisher", "LPT9"), GOOD_LINE["publisher"],
     "publisher", "device's name"),
    ("a program of a device's name", with_value("program", "CON.exe"), GOOD_LINE["program"],
     "program", "device's name"),
    ("a Start menu folder of a device's name", added("start_menu_folder = Haldane\\com1"), END + 1,
     "start_menu_folder", "device's name"),
    ("a game's name too long for its default folder", with_value("game", "M" * 250), 0,
     "default_folder", "below Program Files it may be 177"),
    ("a Start menu entry too long for the Start menu", added("start_menu_folder = " + "E" * 170), END + 1,
     "start_menu_folder", "the Start menu takes 198"),
    ("a publisher too long for the image", with_value("publisher", "H" * 129) + ["default_folder = H"],
     GOOD_LINE["publisher"], "publisher", "publisher field holds 128"),
    ("a default folder that INSTALL.EXE would split",
     added("default_folder = Haldane\\Spiele-fuer-alle"), END + 1, "default_folder", '"-f"'),
    ("a default folder made from a game with -f", with_value("game", "Mega-fun"), 0,
     "default_folder", 'its default, {publisher}\\{game}'),
    ("a record key outside SOFTWARE", with_value("record_key", "SYSTEM\\Haldane\\Muerbeck\\Inf"),
     GOOD_LINE["record_key"], "record_key", "SOFTWARE\\<publisher>\\<game>\\Inf"),
    # Beside a three-level record two games of one publisher would share the setup's notes.
    ("a record key of three levels", with_value("record_key", "SOFTWARE\\Haldane\\Muerbeck"),
     GOOD_LINE["record_key"], "record_key", "SOFTWARE\\<publisher>\\<game>\\Inf"),
    ("a record key whose record is not Inf", with_value("record_key", "SOFTWARE\\Haldane\\Muerbeck\\Spiel"),
     GOOD_LINE["record_key"], "record_key", "SOFTWARE\\<publisher>\\<game>\\Inf"),
    ("a record key with an empty level", with_value("record_key", "SOFTWARE\\\\Haldane\\Inf"),
     GOOD_LINE["record_key"], "record_key", "empty publisher's key"),
    ("a record key under Windows' own", with_value("record_key", "SOFTWARE\\Microsoft\\Windows\\Inf"),
     GOOD_LINE["record_key"], "record_key", "Windows or another vendor owns"),
    ("a record key under the classes, in other case",
     with_value("record_key", "software\\CLASSES\\Muerbeck\\Inf"), GOOD_LINE["record_key"],
     "record_key", "Windows or another vendor owns"),
    ("a record key under the policies", with_value("record_key", "SOFTWARE\\Policies\\Muerbeck\\Inf"),
     GOOD_LINE["record_key"], "record_key", "Windows or another vendor owns"),
    ("a record key under the 64-bit view's mirror",
     with_value("record_key", "SOFTWARE\\Wow6432Node\\Muerbeck\\Inf"), GOOD_LINE["record_key"],
     "record_key", "Windows or another vendor owns"),
    ("a record key whose game level has a slash",
     with_value("record_key", "SOFTWARE\\Haldane\\Muerbeck/2\\Inf"), GOOD_LINE["record_key"],
     "record_key", "cannot hold"),
    ("a record key too long for the registry",
     with_value("record_key", "SOFTWARE\\Haldane\\" + "x" * 250 + "\\Inf"), GOOD_LINE["record_key"],
     "record_key", "holds 255"),
    ("a record key through ${...}", with_value("record_key", "SOFTWARE\\Haldane\\N${NSIS_MAX_STRLEN}\\Inf"),
     GOOD_LINE["record_key"], "record_key", '"${"'),
    # A copied norvaly.ini with only the game's names changed.
    ("a record key of the Norvaly disc", with_value("record_key", "SOFTWARE\\Kalmora\\Norvaly\\Inf"),
     GOOD_LINE["record_key"], "record_key", "Norvaly disc's"),
    ("the Norvaly launcher's mutex", with_value("mutex", "IUPQZMutex"), GOOD_LINE["mutex"], "mutex",
     "Norvaly disc's"),
    ("the Norvaly setup's mutex", with_value("mutex", "NorvalySetupMutex"), GOOD_LINE["mutex"],
     "mutex", "Norvaly setup's"),
    ("the Norvaly disc's label", with_value("disc_label", "NORVALY"), GOOD_LINE["disc_label"],
     "disc_label", "Norvaly disc's"),
    ("a label made from a game named like Norvaly",
     [line for line in with_value("game", "Norvaly!") if not line.startswith("disc_label")],
     0, "disc_label", "made from {game}"),
    ("a mutex of the made names' form", with_value("mutex", "Haldane/Muerbeck/Setup"),
     GOOD_LINE["mutex"], "mutex", "slash"),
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
    ("a title picture with ImageMagick's default V5 header", added("title_picture = art/v5.bmp"),
     END + 1, "title_picture", "BITMAPV5HEADER, which INSTALL.EXE cannot show: write it uncompressed "
                               "with a 40-byte BITMAPINFOHEADER"),
    ("a title picture in RLE8", added("title_picture = art/rle8.bmp"), END + 1, "title_picture",
     "compressed with RLE8"),
    ("a header picture stored top-down", added("setup_header_picture = art/top-down.bmp"), END + 1,
     "setup_header_picture", "top-down"),
    ("a title picture one row too high", added("title_picture = art/554x288.bmp"), END + 1,
     "title_picture", "554x288 pixels; the title picture must be exactly 554x287"),
    ("a side picture far too big", added("setup_side_picture = art/800x400.bmp"), END + 1,
     "setup_side_picture", "800x400 pixels; the wizard's side picture must be exactly 164x314"),
    ("a title picture of 2 bits per pixel", added("title_picture = art/2bit.bmp"), END + 1,
     "title_picture", "2 bits per pixel"),
    ("a title picture whose rows are cut short", added("title_picture = art/short.bmp"), END + 1,
     "title_picture", "rows do not fit"),
    ("a text that names an unknown value", added("install_caption = Install {gamer}"), END + 1,
     "install_caption", "{gamer}"),
    ("a text whose brace closes nothing", added("play_caption = Play } {game}"), END + 1,
     "play_caption", "brace"),
    ("texts that name each other", added("entry_name = {start_menu_folder}",
                                         "start_menu_folder = {entry_name}"), END + 1,
     "entry_name", "names itself"),
    ("a README template naming an unknown text", added("readme = bad-readme.in"), END + 1,
     "readme", "@colour@"),
    ("a language without a file of texts", added("languages = de, xx"), END + 1, "languages",
     "no file of texts"),
    ("a language named twice", added("languages = en, de, en"), END + 1, "languages",
     "names en twice"),
    ("an empty place in the list of languages", added("languages = de,,en"), END + 1,
     "languages", "commas between"),
    ("a text that names an unknown value, in English too", added("languages = en",
                                                                 "about_text = {gamer}"),
     END + 2, "about_text", "{gamer}"),
    # The launcher's texts measured in its dialogs' font, where a control would cut them: one
    # pixel too wide for the About box, as its default text makes it.
    ("a game whose name the About box would cut", with_value("game", "Fjörður Nächte"),
     GOOD_LINE["game"], "game", "makes about_text too wide: 'Install Demo version of Fjörður "
     "Nächte' is 180 pixels wide in MS Sans Serif 8, wider than the 179 of its control"),
    ("a publisher whose name the About box's notice would cut",
     with_value("publisher", "Haldane Spiele und Söhne"), GOOD_LINE["publisher"], "publisher",
     "makes about_notice too wide: '© 2026 Haldane Spiele und Söhne.' is 169 pixels wide"),
    ("an About text of the settings' own that its control would cut",
     added("about_text = Install WWWWWWWWWWWWWWW"), END + 1, "about_text", "wider than the 179"),
    ("a notice of more lines than its control holds", added("about_notice = a\\nb\\nc\\nd"),
     END + 1, "about_notice", "has 4 lines, more than the 3 of its control in the About box"),
    # The notice shows "&" as it stands (the build doubles it), so each one counts.
    ("a notice of ampersands one pixel too wide", added("about_notice = " + "&" * 21), END + 1,
     "about_notice", "is 126 pixels wide"),
    # The version resource holds four 16-bit numbers; its texts show them as written.
    ("a version of three numbers", added("version = 1.0.2"), END + 1, "version", "a.b.c.d"),
    ("a version with a number past 16 bits", added("version = 1.0.65536.0"), END + 1, "version",
     "0 to 65535"),
    ("a version with a leading zero", added("version = 1.02.0.0"), END + 1, "version", "a.b.c.d"),
    ("a version with a letter", added("version = 1.0.0.1b"), END + 1, "version", "a.b.c.d"),
    ("a stand-in version that is none of a.b.c.d",
     [line for line in added("stand_in = yes", "game_version = 2.0") if not line.startswith("files")],
     END + 1, "game_version", "a.b.c.d"),
    ("a stand-in's version information without the stand-in", added("game_product_name = Mürbeck"),
     END + 1, "game_product_name", "no stand-in"),
    ("a stand-in's name beside game_version = none",
     [line for line in added("stand_in = yes", "game_version = none", "game_file_description = M")
      if not line.startswith("files")], END + 2, "game_file_description", "without version information"),
    ("a release date that is no day", added("release_date = 2026-02-30"), END + 1, "release_date",
     "YYYY-MM-DD"),
    ("a release date written otherwise", added("release_date = 18.12.2026"), END + 1, "release_date",
     "YYYY-MM-DD"),
    ("a release date before the image's dates", added("release_date = 1969-12-31"), END + 1,
     "release_date", "1970 to 2155"),
    ("a volume name longer than Joliet's", added("volume_name = Mürbeck Demo Disc 1"), END + 1,
     "volume_name", "Joliet volume name holds 16"),
    ("a volume name too long for xorriso in UTF-8", added("volume_name = " + "€" * 11), END + 1,
     "volume_name", "xorriso takes a volume name of 32"),
    # "ß" is two letters in ISO 9660's: the publisher fits Joliet's field, not ISO 9660's.
    ("a publisher too long for the image in ISO 9660's letters",
     with_value("publisher", "ß" * 65) + ["default_folder = H"], GOOD_LINE["publisher"], "publisher",
     "130 characters long in ISO 9660's letters"),

]
# (what is wrong, a file put into the good disc's files folder, part of the message): each
# refused on the line of "files".
FILE_CASES = [
    ("a game's file that the setup writes itself", "UNSETUP.LOG", "which the setup writes itself"),
    ("a game's file of a device's name", "NUL", "device's name"),
    ("a game's file of a device's name with an extension", "con.txt", "device's name"),
    ("a game's folder of a device's name", os.path.join("AUX", "x.dat"), "device's name"),
    ("a game's file differing from another only in case", "liesmich.txt", "Windows takes for one name"),
    ("a game's folder differing from another only in case", os.path.join("DATEN", "x.dat"),
     "Windows takes for one name"),
    ("a game's file that makensis would take for a define", "${NSISDIR}.txt", '"${"'),
    # A link to a file outside the folder packed the build machine's file; a linked folder
    # was installed empty.
    ("a game's file that links outside its folder", ("link", os.path.join("..", "disc.ini"), "extern.dat"),
     "symbolic link"),
    ("a game's folder that is a link", ("link", os.path.join("..", "art"), "Bilder"), "symbolic link"),
    ("a game's file too deep below a long install folder",
     os.path.join("Daten", "Karten", "x" * 42 + ".dat"), "more than 55 characters"),
    ("a game's file whose name Windows refuses", "Karte?.map", "holds Karte?.map, whose name is refused"),
]


def bmp(width, height, bits=8, header=40, compression=0, cut=0):
    """A BMP file: a header of the given size (40 or larger, the rest zeros), a full colour
    table for 8 bits or less, zero rows; a negative height is top-down; cut bytes short."""
    colours = 1 << bits if bits <= 8 else 0
    rows = (width * bits + 31) // 32 * 4 * abs(height)
    offset = 14 + header + 4 * colours
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, rows,
                       2834, 2834, 0, 0) + bytes(header - 40)
    data = struct.pack("<2sIHHI", b"BM", offset + rows, 0, 0, offset) + info + bytes(4 * colours + rows)
    return data[:len(data) - cut]


# The pictures the cases name, in the fixture's art/.
PICTURES = {"title.bmp": bmp(554, 287), "v5.bmp": bmp(554, 287, 24, header=124),
            "rle8.bmp": bmp(554, 287, compression=1), "top-down.bmp": bmp(150, -57, 24),
            "554x288.bmp": bmp(554, 288), "800x400.bmp": bmp(800, 400, 24),
            "2bit.bmp": bmp(554, 287, 2), "short.bmp": bmp(554, 287, cut=100)}


def bmp_size(path):
    with open(path, "rb") as f:
        data = f.read(26)
    return data[:2], struct.unpack_from("<ii", data, 18)


def make_fixture(folder, lines, raw=None):
    os.makedirs(os.path.join(folder, "art"))
    for name, data in PICTURES.items():
        with open(os.path.join(folder, "art", name), "wb") as f:
            f.write(data)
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


def put(folder, extra):
    """Puts a file (a name) or a symbolic link (("link", target, name)) into the fixture's game."""
    game = os.path.join(folder, "game")
    if isinstance(extra, tuple):
        os.makedirs(os.path.join(folder, "art"), exist_ok=True)
        os.symlink(extra[1], os.path.join(game, extra[2]))
        return
    os.makedirs(os.path.dirname(os.path.join(game, extra)), exist_ok=True)
    with open(os.path.join(game, extra), "wb") as f:
        f.write(b"x")


def run(path, output):
    return subprocess.run([sys.executable, TOOL, path, output], capture_output=True, text=True)


def words(text):
    return set(re.findall(r"[A-Za-z\u00c0-\u00ff]{4,}", text))


# The words of the German texts that are not German: the names of the disc's programs and
# files, and the launcher's English texts that the German disc keeps.
NOT_GERMAN = {"AUTORUN", "About", "Copyright", "Demo", "Error", "INSTALL", "Install",
              "Installation", "Installer", "Play", "README", "RULE", "SETUP", "Setup",
              "UnInstall", "Uninstall", "Uninstaller", "Windows", "been", "change", "have",
              "installation", "installed", "reserved", "rights", "system", "version", "will",
              "your"}


def german_words():
    """The words of the German texts (the values of de.ini and its README), but those in
    NOT_GERMAN: what an English disc must not show anywhere."""
    texts, section = [], None
    with open(os.path.join(REPOSITORY, "disc", "languages", "de.ini"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            if section == "readme":
                texts.append(line)
            elif line.strip().startswith("["):
                section = line.strip()[1:-1]
            elif "=" in line and not line.lstrip().startswith(";") and section != "language":
                texts.append(line.split("=", 1)[1])
    return words(re.sub(r"\{[a-z_]*\}|@[a-z_]*@|\\n", " ", "\n".join(texts))) - NOT_GERMAN


def check_languages():
    """An English disc holds none of the German texts' words in what the player reads (the
    launcher's texts and resources, the setup's texts, AUTORUN.INF and README.TXT); a disc
    of German and English holds each language's texts under its own language id, German
    first."""
    faults = []
    german = german_words()
    if not {"Ordner", "deinstallieren", "Beenden", "gelöscht"} <= german:
        faults.append("the German words to look for lack some: %s" % sorted(german)[:20])
    read_as = {"DiscSettings.h": "ascii", "DiscLanguages.rc": "ascii",
               "DiscSettings.nsh": "utf-8-sig", "AUTORUN.INF": "cp1252", "README.TXT": "cp1252"}
    for languages in ("en", "de, en"):
        with tempfile.TemporaryDirectory() as folder:
            path = make_fixture(folder, added("languages = " + languages))
            output = os.path.join(folder, "out")
            result = run(path, output)
            if result.returncode != 0:
                faults.append("a disc of %s is refused: %s" % (languages, result.stderr.strip()))
                continue
            made = {}
            for name, encoding in read_as.items():
                with open(os.path.join(output, name), encoding=encoding) as f:
                    # The C and resource strings' code page 1252 bytes as octal escapes.
                    made[name] = re.sub(r"\\([0-7]{3})",
                                        lambda m: bytes([int(m.group(1), 8)]).decode("cp1252"), f.read())
            if languages == "en":
                for name, text in made.items():
                    # The strings of the generated sources, but for the registry's keys (the
                    # settings' own, not read by the player).
                    if name.startswith("Disc"):
                        text = "\n".join(line for line in text.splitlines()
                                         if not re.search(r"RECORD|_KEY", line))
                        text = "\n".join(re.findall(r'"[^"\n]*"', text))
                    found = sorted(words(text) & german)
                    if found:
                        faults.append("the English disc's %s holds German: %s" % (name, found))
                for text in ('!insertmacro MUI_LANGUAGE "English"', "Uninstall M\u00fcrbeck Demo",
                             "E&xit", "&Play"):
                    if text not in made["DiscSettings.nsh"] + made["DiscLanguages.rc"]:
                        faults.append("the English disc lacks %r" % text)
            else:
                nsh, rc = made["DiscSettings.nsh"], made["DiscLanguages.rc"]
                for text in ('LangString WELCOME_TITLE 1031 "Willkommen bei M\u00fcrbeck"',
                             'LangString WELCOME_TITLE 1033 "Welcome to M\u00fcrbeck"',
                             "${If} $LANGUAGE = 1031", '!define UNINSTALL_SHORTCUT_NAME "$(UNINSTALL_SHORTCUT_NAME)"'):
                    if text not in nsh:
                        faults.append("the disc of German and English lacks %r in its setup" % text)
                blocks = re.split(r"^LANGUAGE ", rc, flags=re.M)[1:]
                if [b.split("\n", 1)[0] for b in blocks] != ["0x07, 0x01", "0x09, 0x01"] or \
                        '"&Beenden"' not in blocks[0] or '"E&xit"' not in blocks[1]:
                    faults.append("the launcher's resources are not German, then English: %r" % rc[:300])
                if "DISC_LANGUAGE_IDS 0x0407, 0x0409" not in made["DiscSettings.h"]:
                    faults.append("DiscSettings.h lacks the languages' ids")
                readme = made["README.TXT"]
                if not (0 < readme.find("Installieren") < readme.find("Installing")):
                    faults.append("README.TXT is not German, then English")
    return faults


def check_ampersands():
    """A publisher's "&" shows as "&" where a control would take it for a marked letter:
    doubled in the About box's notice, the wizard's bottom line and its welcome page, kept
    single in the message boxes' texts and in the folder."""
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        path = make_fixture(folder, with_value("publisher", "Haldane & S\u00f6hne"))
        output = os.path.join(folder, "out")
        result = run(path, output)
        if result.returncode != 0:
            return ["a publisher with & is refused: %s" % result.stderr.strip()]
        with open(os.path.join(output, "DiscSettings.nsh"), encoding="utf-8-sig") as f:
            nsh = f.read().splitlines()
        with open(os.path.join(output, "DiscLanguages.rc"), encoding="ascii") as f:
            rc = f.read().splitlines()
        for where, lines, row in (
                ("the About box's notice", rc,
                 '#define DISC_RC_ABOUT_NOTICE "\\251 2026 Haldane && S\\366hne.\\nAll rights reserved."'),
                ("the wizard's bottom line", nsh, '!define PUBLISHER_DA "Haldane && S\u00f6hne"'),
                ("the folder", nsh, '!define DEFAULT_FOLDER "Haldane & S\u00f6hne\\M\u00fcrbeck"')):
            if row not in lines:
                faults.append("%s: no line %s" % (where, row))
    return faults
def generate(folder, lines, extra=()):
    """The files made of a fixture with LINES (and files EXTRA put into its game): {name: bytes},
    or the refusal's text."""
    path = make_fixture(folder, lines)
    for name in extra:
        put(folder, name)
    output = os.path.join(folder, "out")
    result = run(path, output)
    if result.returncode != 0:
        return result.stderr.strip()
    # The generated files themselves; the pictures the art generator makes lie in a folder.
    return {name: open(os.path.join(output, name), "rb").read() for name in os.listdir(output)
            if os.path.isfile(os.path.join(output, name))}


def nsis_defines(made):
    """The setup's defines of DiscSettings.nsh, {name: value as makensis reads it}."""
    defines = {}
    for line in made["DiscSettings.nsh"].decode("utf-8-sig").splitlines():
        if line.startswith("!define "):
            name, value = line[len("!define "):].split(" ", 1)
            defines[name] = value.strip('"').replace("$$", "$")
    return defines


def names_of(made):
    """Every name of one disc that another's must not be: its keys, the entry's key and the
    mutexes."""
    nsh = nsis_defines(made)
    header = made["DiscSettings.h"].decode("ascii")
    mutex = next(line.split(" ", 2)[2] for line in header.splitlines()
                 if line.startswith("#define DISC_MUTEX "))
    return {nsh["RECORD_KEY"].upper(), nsh["FOLDERS_KEY"].upper(), nsh["TRACE_KEY"].upper(),
            nsh["ARP_NAME"].upper(), nsh["SETUP_MUTEX"].upper(), mutex.strip('"').upper()}


def string_table(res):
    """The strings of a .res file's string tables, {id: text}."""
    strings, offset = {}, 0
    while offset + 8 <= len(res):
        size, header = struct.unpack_from("<II", res, offset)
        kind = struct.unpack_from("<HH", res, offset + 8)
        name = struct.unpack_from("<HH", res, offset + 12)
        data = res[offset + header:offset + header + size]
        if kind == (0xFFFF, 6):
            at = 0
            for number in range(16):
                length = struct.unpack_from("<H", data, at)[0]
                if length:
                    strings[(name[1] - 1) * 16 + number] = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                at += 2 + 2 * length
        offset += (header + size + 3) & ~3
    return strings


def check_texts_as_written(folder, faults):
    """Texts with quotes, backslashes (one at the end) and apostrophes reach the resource
    script and the C header as written: windres and the host's C compiler read them back."""
    texts = {"install_caption": 'Install "It\'s" {game} \\',
             "about_text": "C:\\Spiele\\ \"\"\\\"",
             "copyright": "\u00a9 2026 {publisher} \\"}
    made = generate(folder, added(*("%s = %s" % row for row in texts.items())))
    if isinstance(made, str):
        faults.append("texts with quotes and backslashes are refused: %s" % made)
        return
    want = {key: text.replace("{game}", "M\u00fcrbeck").replace("{publisher}", "Haldane Spiele")
            for key, text in texts.items()}
    output = os.path.join(folder, "out")
    windres = shutil.which("i686-w64-mingw32-windres")
    with open(os.path.join(folder, "t.rc"), "w") as f:
        # The texts' defines of the resources' one language.
        defines = [line for line in open(os.path.join(output, "DiscLanguages.rc"), encoding="ascii")
                   if line.startswith("#define DISC_RC_")]
        f.write("".join(defines) + 'STRINGTABLE\nBEGIN\n  1, DISC_RC_INSTALL_CAPTION\n'
                '  2, DISC_RC_ABOUT_TEXT\n  3, DISC_RC_COPYRIGHT\nEND\n')
    result = subprocess.run([windres or "windres", "-c", "1252", "-I", output, "-i",
                             os.path.join(folder, "t.rc"), "-O", "res", "-o",
                             os.path.join(folder, "t.res")], capture_output=True, text=True)
    if result.returncode != 0 or result.stderr:
        faults.append("windres on the texts: %s" % result.stderr.strip())
    else:
        got = string_table(open(os.path.join(folder, "t.res"), "rb").read())
        for number, key in enumerate(("install_caption", "about_text", "copyright"), 1):
            if got.get(number) != want[key]:
                faults.append("the resource script's %s is %r, not %r" % (key, got.get(number), want[key]))
    with open(os.path.join(folder, "t.c"), "w") as f:
        f.write('#include <stdio.h>\n#include "DiscSettings.h"\nint main(void) { fputs(DISC_INSTALL_CAPTION '
                '"|" DISC_ABOUT_TEXT "|" DISC_COPYRIGHT, stdout); return 0; }\n')
    program = os.path.join(folder, "t")
    result = subprocess.run(["gcc", "-Wall", "-Werror", "-I", output, "-o", program,
                             os.path.join(folder, "t.c")], capture_output=True, text=True)
    if result.returncode != 0:
        faults.append("the C header's texts do not compile: %s" % result.stderr.strip())
    else:
        got = subprocess.run([program], capture_output=True).stdout.decode("cp1252")
        expected = "|".join(want[key] for key in ("install_caption", "about_text", "copyright"))
        if got != expected:
            faults.append("the C header's texts are %r, not %r" % (got, expected))


def check_setup_takes_the_names(folder, faults):
    """Game files whose names hold what NSIS quotes or replaces ($, apostrophes, backticks,
    blanks, ;) are built by makensis into a setup that installs them."""
    hostile = ["Karte 'S\u00fcd' $1 `x`.map", os.path.join("Daten", "a;b $$ {c}.txt")]
    made = generate(folder, GOOD, hostile)
    if isinstance(made, str):
        faults.append("game files with $, quotes and backticks are refused: %s" % made)
        return
    script = os.path.join(folder, "t.nsi")
    with open(script, "w", encoding="utf-8") as f:
        f.write('Unicode false\nOutFile "%s"\nRequestExecutionLevel user\n!include "%s"\n'
                '!macro PUT NUMBER NAME KIND SOURCE\n  !if "${KIND}" == "file"\n'
                '    File "/oname=${NAME}" "${SOURCE}"\n  !endif\n!macroend\n'
                'Section\n  SetOutPath $TEMP\n  !insertmacro FOR_EACH_SETUP_FILE PUT\nSectionEnd\n'
                % (os.path.join(folder, "t.exe"), os.path.join(folder, "out", "DiscSettings.nsh")))
    result = subprocess.run(["makensis", "-V2", "-WX", "-INPUTCHARSET", "UTF8", script],
                            capture_output=True, text=True)
    if result.returncode != 0:
        faults.append("makensis refuses the game's files: %s" % (result.stdout + result.stderr).strip()[-400:])


def check_names(faults):
    """Two discs of one publisher share none of the names; names made from game and
    publisher; the Norvaly disc's names as its installed PCs know them."""
    with tempfile.TemporaryDirectory() as one, tempfile.TemporaryDirectory() as two:
        alpha = generate(one, with_value("record_key", "SOFTWARE\\Haldane\\Alpha\\Inf"))
        beta = generate(two, with_value("record_key", "SOFTWARE\\Haldane\\Beta\\Inf"))
        if isinstance(alpha, str) or isinstance(beta, str):
            faults.append("two discs of one publisher refused: %s %s" % (alpha, beta))
        else:
            # Their mutexes given alike: only the given one may be, so take it away.
            shared = (names_of(alpha) & names_of(beta)) - {"HALDANEMURBECKLAUNCHER"}
            if shared:
                faults.append("two discs of one publisher share %s" % sorted(shared))
    with tempfile.TemporaryDirectory() as folder:
        made = generate(folder, [line for line in GOOD if line.split(" =")[0] not in
                                 ("record_key", "mutex", "disc_label")])
        if isinstance(made, str):
            faults.append("a disc without record key, mutex and label is refused: %s" % made)
        else:
            nsh = nsis_defines(made)
            header = made["DiscSettings.h"].decode("ascii").splitlines()
            want = {"RECORD_KEY": "SOFTWARE\\Haldane Spiele\\M\u00fcrbeck\\Inf",
                    "FOLDERS_KEY": "SOFTWARE\\Haldane Spiele\\M\u00fcrbeck\\Folders",
                    "ARP_NAME": "Haldane Spiele/M\u00fcrbeck",
                    "SETUP_MUTEX": "Haldane Spiele/M\u00fcrbeck/Setup"}
            for name, value in want.items():
                if nsh.get(name) != value:
                    faults.append("made %s is %r, not %r" % (name, nsh.get(name), value))
            for row in ('#define DISC_MUTEX "Haldane Spiele/M\\374rbeck/Launcher"',
                        '#define DISC_LABEL "MUERBECK"'):
                if row not in header:
                    faults.append("DiscSettings.h lacks %s" % row)
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "out")
        result = run(os.path.join(REPOSITORY, "norvaly", "norvaly.ini"), output)
        if result.returncode != 0:
            faults.append("norvaly.ini is refused: %s" % result.stderr.strip())
        else:
            nsh = nsis_defines({"DiscSettings.nsh": open(os.path.join(output, "DiscSettings.nsh"), "rb").read()})
            want = {"RECORD_KEY": "SOFTWARE\\Kalmora\\Norvaly\\Inf",
                    "FOLDERS_KEY": "SOFTWARE\\Kalmora\\Norvaly\\Folders",
                    "TRACE_KEY": "SOFTWARE\\Kalmora\\Norvaly\\Setup", "ARP_NAME": "Norvaly",
                    "SETUP_MUTEX": "NorvalySetupMutex"}
            for name, value in want.items():
                if nsh.get(name) != value:
                    faults.append("the Norvaly disc's %s is %r, not %r" % (name, nsh.get(name), value))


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
                put(folder, case[6])
            output = os.path.join(folder, "out")
            result = run(path, output)
            expected = "%s:%d: %s: " % (path, line, key)
            first = result.stderr.splitlines()[0] if result.stderr else ""
            if result.returncode != 1 or not first.startswith(expected) or text not in first:
                faults.append("%s: exit %d, %r; expected %r with %r" %
                              (what, result.returncode, result.stderr.strip(), expected, text))
            if os.path.exists(output):
                faults.append("%s: %s was written" % (what, output))

    # The good disc: its files, folders before their files, and its names in what is made;
    # its own title picture, and the other pictures made for it.
    with tempfile.TemporaryDirectory() as folder:
        path = make_fixture(folder, added("title_picture = art/title.bmp", "version = 2.3.0.17",
                                          "release_date = 2027-03-01",
                                          "default_folder = Haldane Spiele Unterhaltungssoftware "
                                          "und Verlag\\M\u00fcrbeck"))
        output = os.path.join(folder, "out")
        result = run(path, output)
        if result.returncode != 0:
            faults.append("the good disc is refused: %s" % result.stderr.strip())
        else:
            with open(os.path.join(output, "DiscSettings.nsh"), encoding="utf-8-sig") as f:
                nsh = f.read()
            # The folders outermost first, then deepest first, then the setup's files numbered
            # from 0: the program (from GAME_EXE), the others, the uninstaller and the log.
            order = [line.split(" ", 4)[-1] for line in nsh.splitlines() if line.startswith("  !insertmacro")
                     and "MUI_LANGUAGE" not in line]
            files = ['"Daten\\Karten\\Nord.map"', '"Daten\\welt.dat"', '"LIESMICH.TXT"']
            want = ['"Daten"', '"Daten\\Karten"', '"Daten\\Karten"', '"Daten"']
            want.append('0 "MURB.EXE" program "${GAME_EXE}"')
            want += ['%d %s file "%s"' % (number, name, os.path.join(folder, "game", *name.strip('"').split("\\")))
                     for number, name in enumerate(files, 1)]
            want += ['4 "UNSETUP.EXE" uninstaller ""', '5 "UNSETUP.LOG" log ""']
            if '  !define GAME_EXE "%s"' % os.path.join(folder, "game", "MURB.EXE") not in nsh.splitlines():
                faults.append("the setup does not take the game's program from its folder")
            if order != want:
                faults.append("the game's files in the setup: %r, expected %r" % (order, want))
            with open(os.path.join(output, "DiscSettings.h"), encoding="ascii") as f:
                header = f.read()
            for row in ('#define DISC_GAME "M\\374rbeck"',
                        '#define DISC_RECORD_CHAIN "SOFTWARE", "Haldane", "Muerbeck", "Inf"',
                        '#define DISC_INSTALL_CAPTION "Install M\\374rbeck"',
                        '#define DISC_LOG_VARIABLE "MUERBECK_DEMO_LOG"'):
                if row not in header.splitlines():
                    faults.append("DiscSettings.h lacks %s" % row)
            # The About box's notice in its two lines, and no other text broken.
            with open(os.path.join(output, "DiscResources.h"), encoding="ascii") as f:
                resources = f.read().splitlines()
            with open(os.path.join(output, "DiscLanguages.rc"), encoding="ascii") as f:
                resources += f.read().splitlines()
            for row in ('#define DISC_RC_ABOUT_NOTICE "\\251 2026 Haldane Spiele.\\nAll rights reserved."',
                        '#define DISC_RC_COPYRIGHT_VALUE "Copyright \\251 2026 Haldane Spiele. All rights reserved.\\0"'):
                if row not in resources:
                    faults.append("DiscResources.h lacks %s" % row)
            # The version as FILEVERSION and the texts take it; the launcher's names by default.
            for row in ('#define DISC_RC_VERSION 2, 3, 0, 17', '#define DISC_RC_VERSION_VALUE "2, 3, 0, 17\\0"',
                        '#define DISC_RC_PRODUCT_NAME_VALUE "M\\374rbeck Demo\\0"'):
                if row not in resources:
                    faults.append("DiscResources.h lacks %s" % row)
            # The release's noon in UTC; the image's fields in ISO 9660's letters and in full.
            with open(os.path.join(output, "DiscSettings.cmake"), encoding="utf-8") as f:
                build_values = f.read().splitlines()
            for row in ('set(DISC_RELEASE_EPOCH "1803902400")', 'set(DISC_VOLUME_NAME "M\u00fcrbeck")',
                        'set(DISC_ISO_PUBLISHER "HALDANE SPIELE")', 'set(DISC_ISO_APPLICATION "MUERBECK DEMO")'):
                if row not in build_values:
                    faults.append("DiscSettings.cmake lacks %s" % row)
            if '#define DISC_RC_TITLE_PICTURE_FILE "%s"' % os.path.join(folder, "art", "title.bmp") not in resources:
                faults.append("the launcher does not take the disc's own title picture")
            for name, size in (("SIDE_PICTURE", (164, 314)), ("HEADER_PICTURE", (150, 57))):
                made = os.path.join(output, "art", "setup-%s.bmp" % name.split("_")[0].lower())
                if '!define %s "%s"' % (name, made) not in nsh.splitlines():
                    faults.append("the setup's %s is not the one made for the disc" % name)
                elif bmp_size(made) != (b"BM", size):
                    faults.append("the made %s is %r, expected a BMP of %r" % (name, bmp_size(made), size))
            with open(os.path.join(output, "art", "install.ico"), "rb") as f:
                if f.read(4) != b"\0\0\1\0":
                    faults.append("no icon was made for the disc")
            with open(os.path.join(output, "AUTORUN.INF"), "rb") as f:
                if f.read() != b"[autorun]\r\nopen=INSTALL.EXE\r\nicon=INSTALL.EXE,0\r\nlabel=M\xfcrbeck Demo\r\n":
                    faults.append("AUTORUN.INF is not the disc's")
            with open(os.path.join(output, "README.TXT"), "rb") as f:
                readme = f.read()
            if not readme.startswith(b"M\xfcrbeck - Demo\r\n==============\r\n") or b"Norvaly" in readme:
                faults.append("README.TXT does not begin with the game's name and its rule: %r" % readme[:40])
            wide = [line for line in readme.split(b"\r\n") if len(line) > 80]
            if wide or b"Verlag\\M\xfcrbeck im" not in readme:
                faults.append("README.TXT does not carry the long folder within 80 columns: %r" % wide)

    faults += check_languages()
    faults += check_ampersands()
    check_names(faults)
    with tempfile.TemporaryDirectory() as folder:
        check_texts_as_written(folder, faults)
    with tempfile.TemporaryDirectory() as folder:
        check_setup_takes_the_names(folder, faults)

    for fault in faults:
        print(fault)
    print("%d bad settings files checked, %d faults" % (len(cases), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
