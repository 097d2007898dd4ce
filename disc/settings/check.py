"""Checking a settings file's values: every text in code page 1252, names Windows, the
registry and ISO 9660 take, the files the keys name, the game's folder of files."""
import datetime
import os
import re
import struct
import unicodedata

from . import keys

# The repository, whose files the file keys' defaults name.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Characters Windows refuses in a file or folder name.
NOT_IN_FILE_NAMES = set('\\/:*?"<>|')
# Names Windows keeps for devices: no file or folder takes one, with an extension or without
# ("con.txt" opens the console). Windows 10 and later also keep the superscript digits.
DEVICE_NAMES = ({"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}
                | {"%s%s" % (port, digit) for port in ("COM", "LPT") for digit in "123456789\u00b9\u00b2\u00b3"})
# Keys directly below HKLM\SOFTWARE that Windows, its parts and well-known vendors own: a
# record key there could meet (and its uninstall delete) their values.
NOT_A_PUBLISHER_KEY = {name.upper() for name in (
    "Microsoft", "Classes", "Clients", "Policies", "RegisteredApplications", "Wow6432Node",
    "WowAA32Node", "ODBC", "Windows", "DefaultUserEnvironment", "Wine", "Intel",
    "AMD", "NVIDIA Corporation", "Realtek", "Google", "Mozilla", "Apple Inc.", "Adobe",
    "Oracle", "Khronos", "Python", "VMware, Inc.", "Valve")}
# ISO 9660's publisher and application fields hold 128 characters.
ISO_FIELD_LENGTH = 128
# A folder the setup installs to holds 200 characters, so that the game's files of 55 fit
# below it in MAX_PATH; the default folder lies below "C:\Program Files (x86)\" (23).
DEFAULT_FOLDER_LENGTH = 200 - 23
# The Start menu's shortcuts: the longest all-users Start menu folder of a Windows
# ("C:\Dokumente und Einstellungen\All Users\Startmenü\Programme\", 61) and a path of
# MAX_PATH less its zero.
SHORTCUT_PATH_LENGTH = 259 - 61


class Fault(Exception):
    """A value refused: the key whose line the message names, and what is wrong."""

    def __init__(self, key, text):
        super().__init__(text)
        self.key = key
        self.text = text


def cp1252(key, value):
    """The value's bytes in code page 1252; a character it lacks, or a control character,
    is a fault."""
    for ch in value:
        if ord(ch) < 0x20 or ord(ch) == 0x7F:
            raise Fault(key, "holds the control character U+%04X" % ord(ch))
        try:
            ch.encode("cp1252")
        except UnicodeEncodeError:
            raise Fault(key, "holds %r (U+%04X), which code page 1252 lacks" % (ch, ord(ch)))
    return value.encode("cp1252")


def check_name_part(key, part, what):
    if part == "":
        raise Fault(key, "has an empty %s" % what)
    bad = sorted(set(part) & NOT_IN_FILE_NAMES)
    if bad:
        raise Fault(key, "holds %s, which a %s cannot hold" % (" ".join(bad), what))
    if part != part.strip(" .") or part in (".", ".."):
        raise Fault(key, "a %s must not begin or end with a blank or a dot: %r" % (what, part))
    if len(part) > 255:
        raise Fault(key, "holds a %s of %d characters; Windows takes 255" % (what, len(part)))
    if part.split(".")[0].rstrip(" ").upper() in DEVICE_NAMES:
        raise Fault(key, "holds %r, a device's name on Windows, which no %s can take (with an "
                         "extension or without)" % (part, what))


def windows_upper(name):
    """The name as Windows compares file names: each character in upper case where that is
    one character (Windows keeps "\u00df", which Python makes "SS")."""
    return "".join(ch.upper() if len(ch.upper()) == 1 else ch for ch in name)


def check_folder(key, value):
    """A folder below Program Files or the Start menu: parts that are folder names, and no
    "-f", where the launcher splits the uninstaller's command line."""
    for part in value.split("\\"):
        check_name_part(key, part, "folder name")
    if "-f" in value:
        raise Fault(key, 'holds "-f", where INSTALL.EXE would split the uninstaller\'s '
                         "command line")


def check_record_key(value):
    """SOFTWARE\\<publisher>\\<game>\\Inf: the game's key is the disc's own, its record and the
    setup's notes beside it (Folders, Setup) in it, so two discs of other record keys never
    share one; the publisher's key is none of Windows' or another vendor's."""
    key = "record_key"
    parts = value.split("\\")
    if len(parts) != 4 or parts[0].upper() != "SOFTWARE" or parts[3] != "Inf":
        raise Fault(key, "must be SOFTWARE\\<publisher>\\<game>\\Inf (the game's own key "
                         "below its publisher's, which holds the record Inf and the setup's "
                         "notes beside it): %r" % value)
    for part, what in ((parts[1], "publisher's key"), (parts[2], "game's key")):
        check_name_part(key, part, what)
    if parts[1].upper() in NOT_A_PUBLISHER_KEY:
        raise Fault(key, "names SOFTWARE\\%s, which Windows or another vendor owns, not the "
                         "publisher" % parts[1])
    if len(value) > 255:
        raise Fault(key, "is %d characters long; a registry key holds 255" % len(value))


def check_mutex(value):
    if "\\" in value:
        raise Fault("mutex", "holds a backslash, which a mutex name cannot hold on Windows 95 to ME")
    if len(value) > 259:
        raise Fault("mutex", "is %d characters long; a mutex name holds 259" % len(value))


def check_label(value):
    if not re.fullmatch(r"[A-Z][A-Z0-9_]{0,15}", value):
        raise Fault("disc_label", "must be 1 to 16 of ISO 9660's characters A-Z, 0-9 and _, "
                                  "beginning with a letter (Joliet keeps 16): %r" % value)


def check_program(value):
    if not re.fullmatch(r"[A-Za-z0-9_-]{1,8}\.[Ee][Xx][Ee]", value):
        raise Fault("program", "must be a program file name of 8.3 form (letters, digits, _ "
                               "and -, then .exe): %r" % value)
    check_name_part("program", value, "file name")


def check_version(key, value):
    """A version of four numbers a.b.c.d, each 0 to 65535 (16 bits of the version
    resource's fixed part), written without leading zeros, as the text entries show it."""
    parts = value.split(".")
    if (len(parts) != 4 or not all(re.fullmatch(r"0|[1-9][0-9]{0,4}", part) for part in parts)
            or any(int(part) > 65535 for part in parts)):
        raise Fault(key, "must be four whole numbers of 0 to 65535 joined by dots, a.b.c.d "
                         "(as 1.0.0.1): %r" % value)
    return tuple(int(part) for part in parts)


def check_release_date(value):
    """YYYY-MM-DD, a day of the Gregorian calendar that ISO 9660's dates hold (its file
    records count years from 1900 in one byte: 1900 to 2155); its noon in UTC, in seconds
    since 1970."""
    match = re.fullmatch(r"([0-9]{4})-([0-9]{2})-([0-9]{2})", value)
    try:
        day = datetime.date(*(int(part) for part in match.groups())) if match else None
    except ValueError:
        day = None
    if day is None:
        raise Fault("release_date", "must be a day as YYYY-MM-DD (as 2026-12-18): %r" % value)
    if not 1970 <= day.year <= 2155:
        raise Fault("release_date", "lies in %d; the image's dates hold 1970 to 2155" % day.year)
    noon = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=datetime.timezone.utc)
    return int(noon.timestamp())


# Joliet's volume name holds 16 characters of UCS-2.
JOLIET_VOLUME_LENGTH = 16


def check_volume_name(value):
    """The name Windows shows for the disc from Joliet's volume descriptor: 16 characters,
    no blank at either end (the field is filled up with blanks)."""
    key = "volume_name"
    cp1252(key, value)
    if len(value) > JOLIET_VOLUME_LENGTH:
        raise Fault(key, "is %d characters long; the image's Joliet volume name holds %d"
                    % (len(value), JOLIET_VOLUME_LENGTH))
    if value != value.strip(" "):
        raise Fault(key, "must not begin or end with a blank: %r" % value)
    if len(value.encode("utf-8")) > 32:
        raise Fault(key, "is %d bytes long in UTF-8; xorriso takes a volume name of 32"
                    % len(value.encode("utf-8")))


def version_values(settings, values):
    """The version information's texts and numbers, the release and the volume name, as
    given or by default."""
    # The texts may name the disc's other texts, as the first language gives them.
    merged = {key: (0, values[key]) for key in list(keys.REQUIRED) + list(keys.TEXT_KEYS)}
    merged.update(settings)
    for key, default in keys.VERSION_TEXTS:
        merged.setdefault(key, (0, default))
    for key in keys.VERSION_TEXT_KEYS:
        values[key] = expand(merged, key)
        cp1252(key, values[key])
        check_for_setup(key, values[key])
    version = settings.get("version", (0, keys.VERSION_DEFAULT))[1]
    cp1252("version", version)
    values["version"] = check_version("version", version)
    # Texts left out stand in the settings with line 0 (their defaults).
    given = {key for key in keys.STAND_IN_KEYS if settings.get(key, (0,))[0] > 0}
    if given and not values["stand_in"]:
        raise Fault(sorted(given)[0], "is the stand-in's version information, but the build makes "
                                      "no stand-in (stand_in = no): the game's own program "
                                      "carries its own")
    game_version = settings.get("game_version", (0, version))[1]
    if game_version == keys.NO_VERSION:
        values["game_version"] = None
        named = sorted(given - {"game_version"})
        if named:
            raise Fault(named[0], "is given, but game_version = none leaves the stand-in "
                                  "without version information")
    else:
        values["game_version"] = check_version("game_version", game_version)
    values["release_epoch"] = check_release_date(
        settings.get("release_date", (0, keys.RELEASE_DATE_DEFAULT))[1])
    # Left out: the game's name where Joliet can carry it whole, else the label.
    if "volume_name" in settings:
        values["volume_name"] = settings["volume_name"][1]
    elif len(values["game"]) <= JOLIET_VOLUME_LENGTH:
        values["volume_name"] = values["game"]
    else:
        values["volume_name"] = values["disc_label"]
    check_volume_name(values["volume_name"])


def check_lengths(values):
    """The names as long as the paths, the shortcuts and the image's fields they go to take."""
    if len(values["default_folder"]) > DEFAULT_FOLDER_LENGTH:
        raise Fault("default_folder", "is %d characters long; below Program Files it may be %d "
                                      "(a folder of 200 with the game's files below it)"
                    % (len(values["default_folder"]), DEFAULT_FOLDER_LENGTH))
    name = max((l.setup_texts["uninstall_shortcut"] for l in values["languages"]), key=len)
    shortcut = "%s\\%s.lnk" % (values["start_menu_folder"], name)
    if len(shortcut) > SHORTCUT_PATH_LENGTH:
        raise Fault("start_menu_folder", "with the uninstaller's shortcut (%s) is %d characters "
                                         "long; the Start menu takes %d"
                    % (shortcut, len(shortcut), SHORTCUT_PATH_LENGTH))
    for key, field in (("publisher", "publisher"), ("entry_name", "application")):
        spelled = iso_spelling(values[key])
        if len(values[key]) > ISO_FIELD_LENGTH:
            raise Fault(key, "is %d characters long; the image's %s field holds %d"
                        % (len(values[key]), field, ISO_FIELD_LENGTH))
        if len(spelled) > ISO_FIELD_LENGTH:
            raise Fault(key, "is %d characters long in ISO 9660's letters (%s); the image's %s "
                             "field holds %d" % (len(spelled), spelled, field, ISO_FIELD_LENGTH))


def check_for_setup(key, value):
    """The setup's script takes every other character as written (emit.nsis_string), but
    makensis puts in a define wherever "${" stands, escaped or not."""
    if "${" in value:
        raise Fault(key, "holds \"${\", which the setup's script cannot carry")


def check_build_path(key, path):
    """A file of the build machine that makensis packs: it takes the name as written
    between quotes (emit.nsis_path)."""
    if '"' in path:
        raise Fault(key, "names %s, whose quote the setup's script cannot carry" % path)
    check_for_setup(key, path)


# Letters that have no accent to drop, spelled in ISO 9660's letters as a German or Nordic
# reader spells them where a keyboard lacks them.
SPELLED = (("\u00c4", "AE"), ("\u00d6", "OE"), ("\u00dc", "UE"), ("\u00df", "SS"),
           ("\u00c6", "AE"), ("\u00d8", "OE"), ("\u0152", "OE"), ("\u00d0", "D"), ("\u00de", "TH"),
           ("\u00a9", "(C)"), ("\u00ae", "(R)"))
# ISO 9660's a-characters, which its publisher and application fields hold.
A_CHARACTERS = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ !\"%&'()*+,-./:;<=>?")


def iso_spelling(text):
    """The text as near as ISO 9660's a-characters come to it: upper case, German and Nordic
    letters spelled out ("\u00dc" as UE, "\u00df" as SS), other letters without their
    accents, anything else left _ (as xorriso would make every one of them)."""
    text = text.upper()
    for letter, spelled in SPELLED:
        text = text.replace(letter, spelled)
    text = unicodedata.normalize("NFKD", text)
    text = "".join(ch for ch in text if not unicodedata.combining(ch))
    return "".join(ch if ch in A_CHARACTERS else "_" for ch in text)


def label_from(game):
    """An ISO 9660 label for the game's name: its ISO 9660 spelling, of which anything but
    letters and digits becomes _, a letter first, at most 16."""
    text = re.sub(r"[^A-Z0-9]+", "_", iso_spelling(game)).strip("_")
    if not text[:1].isalpha():
        text = "DISC_" + text
    return text[:16].rstrip("_")


def derived_names(settings, values):
    """The record key, the mutex and the label as given, or made: the record key from the
    publisher and the game, the mutex from the record key's levels, the label from the game."""
    for key in keys.DERIVED:
        if key in settings:
            values[key] = settings[key][1]
            cp1252(key, values[key])
    if "/" in values.get("mutex", ""):
        raise Fault("mutex", "holds a slash, which only the mutexes made from the record key "
                             "hold (so that no other disc's can be the same)")
    if "record_key" not in values:
        values["record_key"] = "SOFTWARE\\%s\\%s\\Inf" % (values["publisher"], values["game"])
    if "mutex" not in values:
        values["mutex"] = made_name(values["record_key"], "Launcher")
    if "disc_label" not in values:
        values["disc_label"] = label_from(values["game"])


def made_name(record_key, what):
    """A name of the disc's own made from its record key: its publisher's and its game's
    levels and WHAT, joined by "/", which no level holds, so two record keys never make the
    same name."""
    parts = record_key.split("\\")
    return "/".join(parts[1:3] + ([what] if what else []))


def check_norvaly_names(values):
    """Only the Norvaly disc has its names: another game's disc would meet its record (and
    its launcher would show Play for a game never installed) and its mutexes."""
    if values["game"] == keys.NORVALY_GAME:
        return
    for key, name in keys.NORVALY_NAMES.items():
        if values[key].upper() == name.upper():
            raise Fault(key, "is the Norvaly disc's (%s); give the game's own, or leave it out "
                             "to have it made from the game's name" % name)
    if values["mutex"].upper() == keys.NORVALY_SETUP_MUTEX.upper():
        raise Fault("mutex", "is the Norvaly setup's (%s)" % keys.NORVALY_SETUP_MUTEX)


# What the picture keys' messages call a picture, and the other BMP headers by their size.
PICTURE_NAMES = {"title_picture": "the title picture", "setup_side_picture": "the wizard's side picture",
                 "setup_header_picture": "the wizard's header picture"}
OTHER_BMP_HEADERS = {12: "an OS/2 1.x BITMAPCOREHEADER", 16: "an OS/2 2.x header", 64: "an OS/2 2.x header",
                     52: "a BITMAPV2INFOHEADER", 56: "a BITMAPV3INFOHEADER", 108: "a BITMAPV4HEADER",
                     124: "a BITMAPV5HEADER"}
COMPRESSIONS = {1: "RLE8", 2: "RLE4", 3: "bit fields", 4: "JPEG", 5: "PNG", 6: "alpha bit fields"}
# How to write a BMP that INSTALL.EXE (its own reader takes only this form) and the setup's
# pages (Windows' LoadImage, from Windows 95 on) both show.
HOW_TO_WRITE = ("write it uncompressed with a 40-byte BITMAPINFOHEADER, rows bottom-up, 1, 4, 8, "
                "16, 24 or 32 bits per pixel; ImageMagick does with /usr/bin/convert IN "
                "-compress None BMP3:OUT")


def check_bmp(key, path, size):
    """A BMP file of exactly size (width, height) pixels in the one form that both the
    launcher and the setup show: a fault names what is wrong and how to write it."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 18 or data[:2] != b"BM":
        raise Fault(key, "names %s, which is not a BMP file" % path)
    offset, header = struct.unpack_from("<II", data, 10)
    if header != 40:
        kind = OTHER_BMP_HEADERS.get(header, "a header of %d bytes" % header)
        raise Fault(key, "names %s, a BMP with %s, which INSTALL.EXE cannot show: %s"
                    % (path, kind, HOW_TO_WRITE))
    if len(data) < 54:
        raise Fault(key, "names %s, a BMP cut short in its header" % path)
    width, height, planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    colours = struct.unpack_from("<I", data, 46)[0]
    if compression != 0:
        raise Fault(key, "names %s, a BMP compressed with %s, which INSTALL.EXE cannot show: %s"
                    % (path, COMPRESSIONS.get(compression, "method %d" % compression), HOW_TO_WRITE))
    if planes != 1 or bits not in (1, 4, 8, 16, 24, 32):
        raise Fault(key, "names %s, a BMP of %d planes and %d bits per pixel, which INSTALL.EXE "
                         "cannot show: %s" % (path, planes, bits, HOW_TO_WRITE))
    if height < 0:
        raise Fault(key, "names %s, a BMP stored top-down, which INSTALL.EXE cannot show: %s"
                    % (path, HOW_TO_WRITE))
    if (width, height) != size:
        raise Fault(key, "names %s, which is %dx%d pixels; %s must be exactly %dx%d, the size it "
                         "is shown at, since it is neither cropped nor scaled to fit"
                    % (path, width, height, PICTURE_NAMES[key], size[0], size[1]))
    if bits <= 8 and colours > 1 << bits:
        raise Fault(key, "names %s, a BMP of %d bits per pixel with a table of %d colours"
                    % (path, bits, colours))
    table = colours or (1 << bits if bits <= 8 else 0)
    rows = (width * bits + 31) // 32 * 4 * height
    if offset < 54 + 4 * table or offset + rows > len(data):
        raise Fault(key, "names %s, a BMP whose colour table or rows do not fit in its %d bytes"
                    % (path, len(data)))


def expand(settings, key, seen=()):
    """A text with the braces it names replaced by those values."""
    if key in seen:
        raise Fault(key, "names itself through {%s}" % "}, {".join(seen))
    value = settings[key][1]

    def value_of(match):
        name = match.group(1)
        if name not in settings or name in keys.LITERAL:
            raise Fault(key, "names {%s}, which is not a text of the settings" % name)
        return expand(settings, name, seen + (key,))

    if re.search(r"[{}]", re.sub(r"\{[^{}]*\}", "", value)):
        raise Fault(key, "has a brace that opens or closes no name")
    return re.sub(r"\{([^{}]*)\}", value_of, value)


def resolve(path, settings):
    """The checked values of a file that parse() read: {key: text} for texts, absolute
    paths for files, stand_in as a bool, and the game's files as [(relative name, absolute
    path)] under "game_files". Raises Fault; the line is the key's own."""
    folder = os.path.dirname(os.path.abspath(path))
    for key in keys.REQUIRED:
        if key not in settings:
            raise Fault(key, "is missing")
    values = {key: settings[key][1] if key in keys.LITERAL else expand(settings, key)
              for key in keys.REQUIRED}
    for key in keys.REQUIRED:
        cp1252(key, values[key])
    values["languages"] = resolve_languages(settings, values)
    # The disc's texts are its first language's (a settings value stands for every language).
    values.update(values["languages"][0].texts)
    try:
        for key in ("game", "publisher", "entry_name"):
            check_name_part(key, values[key], "folder name")
        check_folder("default_folder", values["default_folder"])
        check_folder("start_menu_folder", values["start_menu_folder"])
        check_lengths(values)
    except Fault as fault:
        first = values["languages"][0]
        if fault.key in settings or fault.key not in first.defaults:
            raise
        raise Fault(fault.key, "%s (its default, %s, in %s)" % (fault.text, first.defaults[fault.key],
                                                               first.path))
    check_program(values["program"])
    derived_names(settings, values)
    check_record_key(values["record_key"])
    check_mutex(values["mutex"])
    check_label(values["disc_label"])
    check_norvaly_names(values)
    for key in list(keys.REQUIRED) + ["record_key"] + list(keys.TEXT_KEYS):
        check_for_setup(key, values[key])

    if "readme" in settings:
        name = os.path.join(folder, settings["readme"][1])
        if not os.path.isfile(name):
            raise Fault("readme", "names %s, which is not a file" % name)
        values["readme"] = os.path.abspath(name)
        check_build_path("readme", values["readme"])
    else:
        values["readme"] = None
    # A picture the settings do not name is left to the art generator (None here).
    for key, _, size in keys.PICTURES:
        values[key] = None
        if key not in settings:
            continue
        name = os.path.abspath(os.path.join(folder, settings[key][1]))
        if not os.path.isfile(name):
            raise Fault(key, "names %s, which is not a file" % name)
        check_build_path(key, name)
        if size is not None:
            check_bmp(key, name, size)
        else:
            with open(name, "rb") as f:
                if f.read(4) != b"\0\0\1\0":
                    raise Fault(key, "names %s, which is not an icon file" % name)
        values[key] = name

    stand_in = settings.get("stand_in", (0, "no"))[1]
    if stand_in not in ("yes", "no"):
        raise Fault("stand_in", "must be yes or no: %r" % stand_in)
    values["stand_in"] = stand_in == "yes"
    version_values(settings, values)
    values["game_files"] = game_files(folder, settings, values)
    check_text_widths(settings, values)
    return values


def check_text_widths(settings, values):
    """Every language's texts of the launcher's dialogs fit their controls (measure.py)."""
    from . import measure
    try:
        font = measure.Font(measure.FONT_FILE, measure.PIXEL_HEIGHT)
    except (OSError, ValueError) as error:
        raise Fault("-", "cannot measure the launcher's texts in %s: %s (package fonts-wine)"
                    % (measure.FONT_NAME, error))
    for language in values["languages"]:
        for key, text in measure.faults(language.texts, font, measure.controls()):
            if key in settings:
                raise Fault(key, text)
            # A default: the value of the settings that made it too wide, the longest that
            # stands in it; else the language's own text.
            named = [name for name in settings if name in keys.REQUIRED + keys.TEXT_KEYS
                     and name not in keys.LITERAL and values.get(name)
                     and values[name] in language.texts[key]]
            line, default = language.source.launcher[key]
            if named:
                name = max(named, key=lambda name: len(values[name]))
                raise Fault(name, "makes %s too wide: %s (its default in %s, line %d: %s)"
                            % (key, text, language.path, line, default))
            raise language.source.fault(line, key, text)


# The setup's own files, which its texts may name.
SETUP_FILES = {"uninstaller": "UNSETUP.EXE", "log_file": "UNSETUP.LOG"}


class LanguageTexts:
    """One language of a disc, its texts resolved: the launcher's (texts), the setup's
    (setup_texts, a value of the moment as RUN_VALUE % name in them) and README.TXT's
    template (readme, lines; None where the settings name a template of their own)."""

    def __init__(self, language, texts, setup_texts):
        self.source = language
        self.code = language.code
        self.id = language.id
        self.nsis = language.header["nsis"][1]
        self.path = language.path
        self.readme = language.readme
        self.defaults = {key: text for key, (_, text) in language.launcher.items()}
        self.texts = texts
        self.setup_texts = setup_texts


# A value of the moment in a setup's text, which only the setup's script puts in.
RUN_VALUE = "\0%s\0"


def resolve_languages(settings, values):
    """The LanguageTexts of the languages the settings list, first the one a player gets
    whose Windows language is none of them."""
    from . import languages
    codes = [code.strip() for code in settings.get("languages", (0, keys.DEFAULT_LANGUAGES))[1].split(",")]
    if "" in codes:
        raise Fault("languages", "must be a list of language codes with commas between: %r"
                                 % settings["languages"][1])
    for code in codes:
        if codes.count(code) > 1:
            raise Fault("languages", "names %s twice" % code)
    resolved = []
    for code in codes:
        language = languages.load(code)
        ids = [other.id for other in resolved]
        if language.id in ids:
            raise Fault("languages", "names two languages of Windows language id 0x%04X" % language.id)
        merged = dict(settings)
        for key, (line, text) in language.launcher.items():
            merged.setdefault(key, (0, text))
        texts = {}
        for key in keys.LANGUAGE_LAUNCHER_KEYS:
            try:
                texts[key] = expand(merged, key)
                cp1252(key, texts[key])
            except Fault as fault:
                if key in settings:
                    raise
                raise Fault(fault.key, "%s (its default in %s, line %d: %s)" % (
                    fault.text, language.path, language.launcher[key][0], language.launcher[key][1]))
            if key in keys.MULTILINE:
                texts[key] = texts[key].replace("\\n", "\n")
        if resolved:
            texts.update((key, resolved[0].texts[key]) for key in keys.DISC_TEXTS)
        setup_texts = {}
        for key, run_values in keys.SETUP_TEXTS:
            setup_texts[key] = expand_setup(language, key, run_values, dict(texts, **values))
        resolved.append(LanguageTexts(language, texts, setup_texts))
    return resolved


def expand_setup(language, key, run_values, names, seen=()):
    """A setup's text of a language with its braces put in: the settings' values and texts
    (names), the other setup texts, the setup's own files, and RUN_VALUE markers for the
    values of the moment (run_values) and for NSIS's "click Next" line; "\\n" as a line
    break."""
    line, text = language.setup[key]
    if key in seen:
        raise language.fault(line, key, "names itself through {%s}" % "}, {".join(seen))

    def value_of(match):
        name = match.group(1)
        if name in run_values or name == "click":
            return RUN_VALUE % name
        if name in SETUP_FILES:
            return SETUP_FILES[name]
        if name in language.setup:
            return expand_setup(language, name, run_values, names, seen + (key,))
        if name in names and name not in keys.LITERAL - {"program"}:
            return names[name].replace("&", "&&") if key in keys.SETUP_LABEL_TEXTS else names[name]
        raise language.fault(line, key, "names {%s}, which it cannot name" % name)

    if re.search(r"[{}]", re.sub(r"\{[^{}]*\}", "", text)):
        raise language.fault(line, key, "has a brace that opens or closes no name")
    expanded = re.sub(r"\{([^{}]*)\}", value_of, text).replace("\\n", "\n")
    try:
        cp1252(key, re.sub(r"\0[a-z_]*\0", "", expanded).replace("\n", ""))
    except Fault as fault:
        raise language.fault(line, key, fault.text)
    return expanded


def game_files(folder, settings, values):
    """The files the setup installs besides the program the build makes, as
    [(name relative to the game's folder, absolute path)], folders (their names ending in
    a backslash) before their files."""
    program = values["program"]
    if "files" not in settings:
        if values["stand_in"]:
            return []
        raise Fault("files", "is missing (the folder of the game's files; or stand_in = yes "
                             "for the project's stand-in program)")
    root = os.path.join(folder, settings["files"][1])
    if not os.path.isdir(root):
        raise Fault("files", "names %s, which is not a folder" % root)
    check_build_path("files", os.path.abspath(root))
    found = []
    # Folders by their names as Windows compares them: two names that differ only in case
    # are one file there.
    seen = {}
    for here, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files) + [d + "\\" for d in dirs]:
            path = os.path.join(here, name.rstrip("\\"))
            relative = os.path.relpath(path, root).replace("/", "\\")
            # A link would pack what it points to (a file of the build machine's, outside the
            # folder) or install an empty folder: the game's files are the folder's own.
            if os.path.islink(path):
                raise Fault("files", "holds %s, a symbolic link; the game's files must be the "
                                     "folder's own files and folders" % relative)
            if not name.endswith("\\") and not os.path.isfile(path):
                raise Fault("files", "holds %s, which is neither a file nor a folder" % relative)
            for part in relative.split("\\"):
                try:
                    check_name_part("files", part, "file name")
                except Fault as fault:
                    raise Fault("files", "holds %s, whose name is refused: %s" % (relative, fault.text))
            cp1252("files", relative)
            check_for_setup("files", relative)
            # The setup takes folders of 200 characters and more: below one of those the
            # file still fits in MAX_PATH (260 with its zero).
            if len(relative) > 55:
                raise Fault("files", "holds %s, a path of more than 55 characters" % relative)
            if relative.upper() in SETUP_FILES.values():
                raise Fault("files", "holds %s, which the setup writes itself" % relative)
            other = seen.setdefault(windows_upper(relative), relative)
            if other != relative:
                raise Fault("files", "holds %s and %s, which Windows takes for one name"
                            % (other, relative))
            found.append(relative + ("\\" if name.endswith("\\") else ""))
    names = [name for name in found if not name.endswith("\\")]
    holds_program = any(name.lower() == program.lower() for name in names)
    if values["stand_in"] and holds_program:
        raise Fault("files", "holds %s, which the build makes (stand_in = yes)" % program)
    if not values["stand_in"] and not holds_program:
        raise Fault("files", "names %s, which does not hold %s" % (root, program))
    return [(name, os.path.join(root, name.rstrip("\\").replace("\\", os.sep))) for name in sorted(found, key=str.lower)]
