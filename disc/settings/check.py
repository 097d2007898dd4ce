"""Checking a settings file's values: every text in code page 1252, names Windows, the
registry and ISO 9660 take, the files the keys name, the game's folder of files."""
import os
import re

from . import keys

# The repository, whose files the file keys' defaults name.
REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Characters Windows refuses in a file or folder name.
NOT_IN_FILE_NAMES = set('\\/:*?"<>|')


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


def check_folder(key, value):
    """A folder below Program Files or the Start menu: parts that are folder names, and no
    "-f", where the launcher splits the uninstaller's command line."""
    for part in value.split("\\"):
        check_name_part(key, part, "folder name")
    if "-f" in value:
        raise Fault(key, 'holds "-f", where INSTALL.EXE would split the uninstaller\'s '
                         "command line")


def check_record_key(value):
    key = "record_key"
    parts = value.split("\\")
    if parts[0].upper() != "SOFTWARE" or len(parts) < 3:
        raise Fault(key, "must be SOFTWARE\\<publisher's key>\\...\\<key> (at least three "
                         "levels below HKEY_LOCAL_MACHINE): %r" % value)
    for part in parts:
        if part == "" or part != part.strip():
            raise Fault(key, "has an empty level, or one that begins or ends with a blank")
    if len(value) > 255:
        raise Fault(key, "is %d characters long; a registry key holds 255" % len(value))
    if parts[-1].upper() in ("FOLDERS", "SETUP"):
        raise Fault(key, "must not end in \"Folders\" or \"Setup\": the setup notes its "
                         "folders and its install in those keys beside the record")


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
    for key, default in keys.TEXT_DEFAULTS.items():
        settings.setdefault(key, (0, default))
    values = {}
    for key in list(keys.REQUIRED) + list(keys.TEXT_DEFAULTS):
        values[key] = settings[key][1] if key in keys.LITERAL else expand(settings, key)
        cp1252(key, values[key])
        if key in keys.MULTILINE:
            values[key] = values[key].replace("\\n", "\n")
    for key in ("game", "publisher", "entry_name"):
        check_name_part(key, values[key], "folder name")
    check_folder("default_folder", values["default_folder"])
    check_folder("start_menu_folder", values["start_menu_folder"])
    check_record_key(values["record_key"])
    check_mutex(values["mutex"])
    check_label(values["disc_label"])
    check_program(values["program"])

    for key, default in keys.FILE_DEFAULTS.items():
        given = key in settings
        name = os.path.join(folder, settings[key][1]) if given else os.path.join(REPOSITORY, default)
        if not os.path.isfile(name):
            raise Fault(key, "names %s, which is not a file" % name)
        values[key] = os.path.abspath(name)
    for key, magic, what in keys.PICTURES:
        with open(values[key], "rb") as f:
            if f.read(len(magic)) != magic:
                raise Fault(key, "names %s, which is not %s file" % (values[key], what))

    stand_in = settings.get("stand_in", (0, "no"))[1]
    if stand_in not in ("yes", "no"):
        raise Fault("stand_in", "must be yes or no: %r" % stand_in)
    values["stand_in"] = stand_in == "yes"
    values["game_files"] = game_files(folder, settings, values)
    return values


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
    found = []
    for here, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files) + [d + "\\" for d in dirs]:
            relative = os.path.relpath(os.path.join(here, name.rstrip("\\")), root).replace("/", "\\")
            for part in relative.split("\\"):
                check_name_part("files", part, "file name")
            cp1252("files", relative)
            # The setup takes folders of 200 characters and more: below one of those the
            # file still fits in MAX_PATH (260 with its zero).
            if len(relative) > 55:
                raise Fault("files", "holds %s, a path of more than 55 characters" % relative)
            if relative.upper() in ("UNSETUP.EXE", "UNSETUP.LOG"):
                raise Fault("files", "holds %s, which the setup writes itself" % relative)
            found.append(relative + ("\\" if name.endswith("\\") else ""))
    names = [name for name in found if not name.endswith("\\")]
    holds_program = any(name.lower() == program.lower() for name in names)
    if values["stand_in"] and holds_program:
        raise Fault("files", "holds %s, which the build makes (stand_in = yes)" % program)
    if not values["stand_in"] and not holds_program:
        raise Fault("files", "names %s, which does not hold %s" % (root, program))
    return [(name, os.path.join(root, name.rstrip("\\").replace("\\", os.sep))) for name in sorted(found, key=str.lower)]
