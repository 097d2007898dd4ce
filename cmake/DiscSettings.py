#!/usr/bin/python3
"""Reads a disc's settings file, checks every value and writes what the build makes of it.

    DiscSettings.py SETTINGS OUTPUT_FOLDER

The settings file is UTF-8 text of "key = value" lines; a line whose first character other
than blanks is ";" is a comment, blank lines are ignored. A bad settings file stops with one
line per fault, "<file>:<line>: <key>: <what is wrong>" (line 0: a key that is missing), and
exit code 1, before anything is written. Otherwise OUTPUT_FOLDER receives:

  DiscSettings.h     the launcher's and the demo programs' values, as C string macros
  DiscResources.h    the resource script's strings and file names
  INSTALL.manifest   the launcher's manifest, with the disc's assembly name
  DiscSettings.nsh   the setup program's defines and the macros that install its files
  DiscSettings.cmake the build's values (label, image name, pictures, the game's files)
  DiscSettings.env   the scripts' values, for bash's "source"
  AUTORUN.INF, README.TXT   the disc's two text files (code page 1252, CRLF)

Texts go to the player's Windows in code page 1252 (the launcher and the setup are ANSI
programs), so every text must be representable there.
"""
import os
import re
import sys

# Keys a settings file must give, then the optional ones with their defaults. A default may
# name other values in braces; so may a value given in the file.
REQUIRED = ("game", "publisher", "program", "record_key", "mutex", "disc_label")
TEXT_DEFAULTS = {
    "entry_name": "{game} Demo",
    "default_folder": "{publisher}\\{game}",
    "start_menu_folder": "{entry_name}",
    "autorun_label": "{entry_name}",
    "install_caption": "Install {game}",
    "play_caption": "Play / Uninstall {game}",
    "about_text": "Install Demo version of {game}",
    "copyright": "Copyright \u00a9 2026 {publisher}. All rights reserved.",
    # The About box's notice; "\n" (backslash, n) breaks its line.
    "about_notice": "\u00a9 2026 {publisher}.\\nAll rights reserved.",
    "installed_text": "{game} has been installed on your system - you will have to UnInstall "
                      "it to change your installation.",
    "install_error_caption": "{game} Install Error",
    "game_deleted_text": "{game} wurde gel\u00f6scht - Sie m\u00fcssen das Programm neu "
                         "installieren, um zu spielen.",
    "play_error_caption": "{game} Play Error",
    "uninstalled_text": "{game} wurde erfolgreich gel\u00f6scht.",
    "uninstaller_caption": "{game} Uninstaller",
    "already_running_text": "{game} Installation : Wurde bereits gestartet!",
    "already_running_caption": "{game} Installer",
}
# Files, relative to the settings file; the defaults are the project's own, relative to the
# repository.
FILE_DEFAULTS = {
    "title_picture": "res/title.bmp",
    "icon": "res/install.ico",
    "setup_side_picture": "res/setup-side.bmp",
    "setup_header_picture": "res/setup-header.bmp",
    "readme": "demo/disc/README.TXT.in",
}
OTHER_KEYS = ("files", "stand_in")
KNOWN = set(REQUIRED) | set(TEXT_DEFAULTS) | set(FILE_DEFAULTS) | set(OTHER_KEYS)
# Texts in which "\n" (backslash, n) is a line break: the About box's notice, which must not
# wrap in its control.
MULTILINE = {"about_notice"}
# Values that only a key's own check reads: braces in them are not placeholders.
LITERAL = {"record_key", "mutex", "disc_label", "program", "files", "stand_in"} | set(FILE_DEFAULTS)

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Characters Windows refuses in a file or folder name.
NOT_IN_FILE_NAMES = set('\\/:*?"<>|')


class Fault(Exception):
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
        if name not in settings or name in LITERAL:
            raise Fault(key, "names {%s}, which is not a text of the settings" % name)
        return expand(settings, name, seen + (key,))

    if re.search(r"[{}]", re.sub(r"\{[^{}]*\}", "", value)):
        raise Fault(key, "has a brace that opens or closes no name")
    return re.sub(r"\{([^{}]*)\}", value_of, value)


def parse(path):
    """{key: (line, value)} of the file; faults of its lines as (line, key, text)."""
    settings, faults = {}, []
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return settings, [(0, "-", "cannot be read: %s" % e.strerror)]
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    for number, raw in enumerate(data.split(b"\n"), 1):
        try:
            line = raw.decode("utf-8").rstrip("\r")
        except UnicodeDecodeError:
            faults.append((number, "-", "is not UTF-8"))
            continue
        stripped = line.strip()
        if stripped == "" or stripped.startswith(";"):
            continue
        if "=" not in line:
            faults.append((number, "-", "is neither \"key = value\" nor a comment: %r" % stripped))
            continue
        key, value = (part.strip() for part in line.split("=", 1))
        if key not in KNOWN:
            faults.append((number, key, "is not a key of the settings"))
        elif key in settings:
            faults.append((number, key, "is given a second time (first on line %d)" % settings[key][0]))
        elif value == "":
            faults.append((number, key, "has no value"))
        else:
            settings[key] = (number, value)
    return settings, faults


def resolve(path, settings):
    """The checked values: {key: text} for texts, absolute paths for files, plus the game's
    files as [(relative name, absolute path)] under "game_files". Raises Fault; the line is
    the key's own."""
    folder = os.path.dirname(os.path.abspath(path))
    for key in REQUIRED:
        if key not in settings:
            raise Fault(key, "is missing")
    for key, default in TEXT_DEFAULTS.items():
        settings.setdefault(key, (0, default))
    values = {}
    for key in list(REQUIRED) + list(TEXT_DEFAULTS):
        values[key] = settings[key][1] if key in LITERAL else expand(settings, key)
        cp1252(key, values[key])
        if key in MULTILINE:
            values[key] = values[key].replace("\\n", "\n")
    for key in ("game", "publisher", "entry_name"):
        check_name_part(key, values[key], "folder name")
    check_folder("default_folder", values["default_folder"])
    check_folder("start_menu_folder", values["start_menu_folder"])
    check_record_key(values["record_key"])
    check_mutex(values["mutex"])
    check_label(values["disc_label"])
    check_program(values["program"])

    for key, default in FILE_DEFAULTS.items():
        given = key in settings
        name = os.path.join(folder, settings[key][1]) if given else os.path.join(REPOSITORY, default)
        if not os.path.isfile(name):
            raise Fault(key, "names %s, which is not a file" % name)
        values[key] = os.path.abspath(name)
    for key, magic, what in (("title_picture", b"BM", "a BMP"), ("setup_side_picture", b"BM", "a BMP"),
                             ("setup_header_picture", b"BM", "a BMP"), ("icon", b"\0\0\1\0", "an icon")):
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
    [(name relative to the game's folder, absolute path)], folders before their files."""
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


# --- What the build reads ----------------------------------------------------------------

def c_string(text):
    """A C (and resource compiler) string literal of the text's code page 1252 bytes, every
    byte above 0x7E in octal (three digits: no following character is taken into it)."""
    out = []
    for byte in text.encode("cp1252"):
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def rc_string(text):
    # The resource compiler writes a quote in a string as two.
    return c_string(text).replace('\\"', '""')


def nsis_string(text):
    # The setup's script is UTF-8 (makensis -INPUTCHARSET UTF8) and writes code page 1252.
    return '"' + text.replace("$", "$$").replace('"', '$\\"') + '"'


def cmake_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$") + '"'


def shell_string(text):
    return "'" + text.replace("'", "'\\''") + "'"


def env_prefix(values):
    # The demo programs' environment variables, named after the disc.
    return values["disc_label"] + "_DEMO"


def log_name(values):
    # The name under which the program notes its start in the demo log.
    return values["program"].rsplit(".", 1)[0].upper()


def assembly_name(values):
    # An assembly's name: letters, digits and dots.
    parts = [re.sub(r"[^A-Za-z0-9]", "", values[key]) for key in ("publisher", "game")]
    return "%s.%s.DemoLauncher" % tuple(part or "Game" for part in parts)


def settings_header(values):
    chain = ", ".join(c_string(part) for part in values["record_key"].split("\\"))
    prefix = env_prefix(values)
    rows = [
        ("DISC_GAME", c_string(values["game"])),
        ("DISC_PUBLISHER", c_string(values["publisher"])),
        ("DISC_ENTRY_NAME", c_string(values["entry_name"])),
        ("DISC_PROGRAM", c_string(values["program"])),
        ("DISC_PROGRAM_LOG_NAME", c_string(log_name(values))),
        ("DISC_RECORD_KEY", c_string(values["record_key"])),
        ("DISC_RECORD_CHAIN", chain),
        ("DISC_MUTEX", c_string(values["mutex"])),
        ("DISC_LABEL", c_string(values["disc_label"])),
        ("DISC_DEFAULT_FOLDER", c_string(values["default_folder"])),
        ("DISC_START_MENU_FOLDER", c_string(values["start_menu_folder"])),
        ("DISC_LOG_VARIABLE", c_string(prefix + "_LOG")),
        ("DISC_QUIET_VARIABLE", c_string(prefix + "_QUIET")),
        ("DISC_TARGET_VARIABLE", c_string(prefix + "_TARGET")),
        ("DISC_LOG_DRIVE_VARIABLE", c_string(prefix + "_LOG_DRIVE")),
        ("DISC_STAND_IN_CLASS", c_string(values["game"] + "DemoWindow")),
        ("DISC_STAND_IN_TITLE", c_string("This is the %s demo." % values["game"])),
        # For the end-to-end tests of a disc (tests/e2e/harness/DiscNames.h): the top of the
        # record's chain, the record as the 64-bit view sees it, the environment's prefix,
        # the game's files beside its program, and whether the program is the stand-in.
        ("DISC_RECORD_TOP_KEY", c_string("\\".join(values["record_key"].split("\\")[:2]))),
        ("DISC_RECORD_KEY_WOW64", c_string("\\".join(["SOFTWARE", "Wow6432Node"] + values["record_key"].split("\\")[1:]))),
        ("DISC_ENV_PREFIX", c_string(prefix)),
        ("DISC_GAME_FILES", "".join(c_string(name) + ", " for name, _ in values["game_files"]
                                    if not name.endswith("\\") and name.lower() != values["program"].lower())),
        ("DISC_STAND_IN", "1" if values["stand_in"] else "0"),
    ]
    for key in ("install_caption", "play_caption", "about_text", "copyright", "installed_text",
                "install_error_caption", "game_deleted_text", "play_error_caption",
                "uninstalled_text", "uninstaller_caption", "already_running_text",
                "already_running_caption"):
        rows.append(("DISC_" + key.upper(), c_string(values[key])))
    lines = ["// The values of one disc, made by the build from its settings file; do not edit.",
             "#ifndef DISC_SETTINGS_H", "#define DISC_SETTINGS_H"]
    lines += ["#define %s %s" % row for row in rows]
    return "\n".join(lines + ["#endif", ""])


def resources_header(values, output_folder):
    rows = [("DISC_RC_%s" % key.upper(), rc_string(values[key]))
            for key in ("game", "install_caption", "play_caption", "about_text", "copyright", "about_notice")]
    # Version values end in a zero of their own, as the resource compiler wants them.
    for key in ("publisher", "copyright"):
        rows.append(("DISC_RC_%s_VALUE" % key.upper(), rc_string(values[key])[:-1] + '\\0"'))
    for key in ("title_picture", "icon"):
        rows.append(("DISC_RC_%s_FILE" % key.upper(), rc_string(values[key])))
    # The project's own title picture comes with its larger copies (res/art/make_art.py).
    if os.path.samefile(values["title_picture"], os.path.join(REPOSITORY, "res", "title.bmp")):
        for scale in ("150", "200"):
            rows.append(("DISC_RC_TITLE_PICTURE_%s_FILE" % scale,
                         rc_string(os.path.join(REPOSITORY, "res", "title-%s.bmp" % scale))))
    rows.append(("DISC_RC_MANIFEST_FILE", rc_string(os.path.join(output_folder, "INSTALL.manifest"))))
    lines = ["// The resource script's values of one disc, made by the build; do not edit."]
    lines += ["#define %s %s" % row for row in rows]
    return "\n".join(lines + [""])


def manifest(values):
    with open(os.path.join(REPOSITORY, "res", "INSTALL.manifest.in"), encoding="utf-8") as f:
        return f.read().replace("@ASSEMBLY_NAME@", assembly_name(values))


def nsis_defines(values):
    prefix = env_prefix(values)
    record_parts = values["record_key"].split("\\")
    rows = [
        ("GAME", values["game"]),
        ("PUBLISHER", values["publisher"]),
        ("ENTRY_NAME", values["entry_name"]),
        ("DEFAULT_FOLDER", values["default_folder"]),
        ("MENU_FOLDER", values["start_menu_folder"]),
        ("GAME_FILE", values["program"]),
        ("RECORD_KEY", values["record_key"]),
        ("FOLDERS_KEY", "\\".join(record_parts[:-1] + ["Folders"])),
        ("TRACE_KEY", "\\".join(record_parts[:-1] + ["Setup"])),
        ("ARP_NAME", values["game"]),
        ("SETUP_MUTEX", values["game"] + "SetupMutex"),
        ("LOG_NAME", log_name(values)),
        ("LOG_VARIABLE", prefix + "_LOG"),
        ("QUIET_VARIABLE", prefix + "_QUIET"),
        ("TARGET_VARIABLE", prefix + "_TARGET"),
        ("GAME_ICON", values["icon"]),
        ("SIDE_PICTURE", values["setup_side_picture"]),
        ("HEADER_PICTURE", values["setup_header_picture"]),
    ]
    lines = ["; The setup's values of one disc, made by the build from its settings file; do not edit."]
    lines += ["!define %s %s" % (name, nsis_string(text)) for name, text in rows]
    # The record's parent keys below SOFTWARE, innermost first: the uninstaller removes
    # each when it is empty.
    lines.append("!macro DELETE_RECORD_PARENTS")
    for end in range(len(record_parts) - 1, 1, -1):
        lines.append("  DeleteRegKey /ifempty HKLM %s" % nsis_string("\\".join(record_parts[:end])))
    lines.append("!macroend")
    # The game's files beside the program (GAME_FILE, from GAME_EXE: the stand-in that the
    # build passes, or the file of the game's folder): its folders, outermost first or
    # deepest first, and each file, as the setup writes them, logs them and the uninstaller
    # removes them.
    files = values["game_files"]
    folders = [name.rstrip("\\") for name, _ in files if name.endswith("\\")]
    others = [(name, source) for name, source in files
              if not name.endswith("\\") and name.lower() != values["program"].lower()]
    for name, source in files:
        if name.lower() == values["program"].lower() and not values["stand_in"]:
            lines += ["!ifndef GAME_EXE", "  !define GAME_EXE %s" % nsis_string(source), "!endif"]
    for macro, names in (("FOR_EACH_GAME_FOLDER", folders),
                         ("FOR_EACH_GAME_FOLDER_DEEPEST_FIRST", folders[::-1])):
        lines.append("!macro %s MACRO" % macro)
        lines += ["  !insertmacro ${MACRO} %s" % nsis_string(name) for name in names]
        lines.append("!macroend")
    lines.append("!macro FOR_EACH_GAME_FILE MACRO")
    lines += ["  !insertmacro ${MACRO} %s %s" % (nsis_string(name), nsis_string(source))
              for name, source in others]
    lines.append("!macroend")
    # The same, numbered from 1 (the program is number 0 in the uninstaller's list).
    lines.append("!define GAME_FILE_COUNT %d" % len(others))
    lines.append("!macro FOR_EACH_GAME_FILE_NUMBERED MACRO")
    lines += ["  !insertmacro ${MACRO} %d %s" % (number, nsis_string(name))
              for number, (name, _) in enumerate(others, 1)]
    lines.append("!macroend")
    return "\n".join(lines + [""])


def cmake_values(values):
    rows = [
        ("DISC_LABEL", values["disc_label"]),
        ("DISC_IMAGE_NAME", values["disc_label"] + ".ISO"),
        ("DISC_GAME", values["game"]),
        ("DISC_PUBLISHER", values["publisher"]),
        ("DISC_ENTRY_NAME", values["entry_name"]),
        ("DISC_PROGRAM", values["program"]),
        ("DISC_STAND_IN", "ON" if values["stand_in"] else "OFF"),
        ("DISC_TITLE_PICTURE", values["title_picture"]),
        ("DISC_ICON", values["icon"]),
        ("DISC_SETUP_SIDE_PICTURE", values["setup_side_picture"]),
        ("DISC_SETUP_HEADER_PICTURE", values["setup_header_picture"]),
        ("DISC_README_TEMPLATE", values["readme"]),
    ]
    lines = ["# The build's values of one disc, made from its settings file; do not edit."]
    lines += ["set(%s %s)" % (name, cmake_string(text)) for name, text in rows]
    sources = [source for name, source in values["game_files"] if not name.endswith("\\")]
    lines.append("set(DISC_GAME_FILES %s)" % " ".join(cmake_string(s) for s in sources))
    return "\n".join(lines + [""])


def shell_values(values):
    rows = [
        ("DISC_LABEL", values["disc_label"]),
        ("DISC_IMAGE_NAME", values["disc_label"] + ".ISO"),
        ("DISC_GAME", values["game"]),
        ("DISC_PROGRAM", values["program"]),
        ("DISC_STAND_IN", "yes" if values["stand_in"] else "no"),
        ("DISC_ENV_PREFIX", env_prefix(values)),
        ("DISC_INSTALL_CAPTION", values["install_caption"]),
        ("DISC_PLAY_CAPTION", values["play_caption"]),
        ("DISC_ALREADY_RUNNING_CAPTION", values["already_running_caption"]),
    ]
    lines = ["# The scripts' values of one disc (UTF-8), made from its settings file; do not edit."]
    lines += ["%s=%s" % (name, shell_string(text)) for name, text in rows]
    return "\n".join(lines + [""])


def autorun(values):
    return "[autorun]\r\nopen=INSTALL.EXE\r\nicon=INSTALL.EXE,0\r\nlabel=%s\r\n" % values["autorun_label"]


def readme(values):
    """README.TXT from its template: @key@ is the value of a text key; a line "@RULE@" is a
    line of "=" as long as the line above it."""
    try:
        with open(values["readme"], encoding="utf-8") as f:
            template = f.read().split("\n")
    except UnicodeDecodeError:
        raise Fault("readme", "names %s, which is not UTF-8" % values["readme"])
    out = []
    for number, line in enumerate(template, 1):
        if line.strip() == "@RULE@":
            line = "=" * len(out[-1] if out else "")
        else:
            def value_of(match):
                key = match.group(1)
                if key not in TEXT_DEFAULTS and key not in ("game", "publisher", "program"):
                    raise Fault("readme", "line %d of %s names @%s@, which is not a text of the "
                                          "settings" % (number, values["readme"], key))
                return values[key]
            line = re.sub(r"@([a-z_]+)@", value_of, line)
        out.append(line)
    if out and out[-1] == "":
        out.pop()
    text = "".join(line + "\r\n" for line in out)
    cp1252("readme", text.replace("\r\n", ""))
    return text


def main(argv):
    if len(argv) != 3:
        print("usage: DiscSettings.py SETTINGS OUTPUT_FOLDER", file=sys.stderr)
        return 2
    path, output = argv[1], argv[2]
    settings, faults = parse(path)
    outputs = {}
    if not faults:
        try:
            values = resolve(path, settings)
            outputs = {
                "DiscSettings.h": settings_header(values).encode("ascii"),
                "DiscResources.h": resources_header(values, os.path.abspath(output)).encode("ascii"),
                "INSTALL.manifest": manifest(values).encode("utf-8"),
                # With its byte order mark makensis reads it as UTF-8 whatever it is told.
                "DiscSettings.nsh": b"\xef\xbb\xbf" + nsis_defines(values).encode("utf-8"),
                "DiscSettings.cmake": cmake_values(values).encode("utf-8"),
                "DiscSettings.env": shell_values(values).encode("utf-8"),
                "AUTORUN.INF": autorun(values).encode("cp1252"),
                "README.TXT": readme(values).encode("cp1252"),
            }
        except Fault as fault:
            line = settings.get(fault.key, (0,))[0]
            text = fault.text
            if line == 0 and fault.key in TEXT_DEFAULTS:
                text += " (its default, %s)" % TEXT_DEFAULTS[fault.key]
            faults.append((line, fault.key, text))
    for line, key, text in faults:
        print("%s:%d: %s: %s" % (path, line, key, text), file=sys.stderr)
    if faults:
        return 1
    os.makedirs(output, exist_ok=True)
    for name, data in outputs.items():
        target = os.path.join(output, name)
        # Unchanged files keep their time: nothing that depends on them is made again.
        try:
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(target, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
