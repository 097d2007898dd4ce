"""The files the build reads, each written from the one model of the disc (model.Disc):
every value quoted for the language of the file it goes to."""
import os
import re

from . import check, keys


# --- Quoting ------------------------------------------------------------------------------

def c_string(text):
    """A C (and resource compiler) string literal of the text's code page 1252 bytes, every
    byte above 0x7E in octal (three digits: no following character is taken into it)."""
    return escaped_literal(text, '\\"')


def rc_string(text):
    """A resource compiler string literal: as c_string, but a quote written as two."""
    return escaped_literal(text, '""')


def escaped_literal(text, quote):
    """The literal of c_string and rc_string, with QUOTE standing for a quote."""
    out = []
    for byte in text.encode("cp1252"):
        ch = chr(byte)
        if ch == '"':
            out.append(quote)
        elif ch == "\\":
            out.append("\\\\")
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def nsis_string(text):
    # The setup's script is UTF-8 (makensis -INPUTCHARSET UTF8) and writes code page 1252.
    return '"' + text.replace("$", "$$").replace('"', '$\\"') + '"'


def nsis_path(path):
    # makensis reads a file of the build machine by its name as written: no "$" is taken
    # for a variable there (check.check_build_path refuses what it cannot carry).
    return '"' + path + '"'


def cmake_string(text):
    # A ";" would divide a list (the game's files) where the name has one.
    return '"' + (text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$")
                  .replace(";", "\\;")) + '"'


def shell_string(text):
    return "'" + text.replace("'", "'\\''") + "'"


# --- The generated files ------------------------------------------------------------------

def settings_header(disc):
    """DiscSettings.h: the launcher's and the demo programs' values, as C string macros."""
    rows = [
        ("DISC_GAME", c_string(disc.game)),
        ("DISC_PUBLISHER", c_string(disc.publisher)),
        ("DISC_ENTRY_NAME", c_string(disc.entry_name)),
        ("DISC_PROGRAM", c_string(disc.program)),
        ("DISC_PROGRAM_LOG_NAME", c_string(disc.log_name)),
        ("DISC_RECORD_KEY", c_string(disc.record_key)),
        ("DISC_RECORD_CHAIN", ", ".join(c_string(part) for part in disc.record_parts)),
        ("DISC_MUTEX", c_string(disc.mutex)),
        ("DISC_ARP_NAME", c_string(disc.arp_name)),
        ("DISC_SETUP_MUTEX", c_string(disc.setup_mutex)),
        ("DISC_LABEL", c_string(disc.label)),
        ("DISC_DEFAULT_FOLDER", c_string(disc.default_folder)),
        ("DISC_START_MENU_FOLDER", c_string(disc.start_menu_folder)),
        ("DISC_LOG_VARIABLE", c_string(disc.log_variable)),
        ("DISC_QUIET_VARIABLE", c_string(disc.quiet_variable)),
        ("DISC_TARGET_VARIABLE", c_string(disc.target_variable)),
        ("DISC_LOG_DRIVE_VARIABLE", c_string(disc.log_drive_variable)),
        ("DISC_STAND_IN_CLASS", c_string(disc.stand_in_class)),
        ("DISC_STAND_IN_TITLE", c_string(disc.stand_in_title)),
        # For the end-to-end tests of a disc (tests/e2e/harness/DiscNames.h): the top of the
        # record's chain, the record as the 64-bit view sees it, the environment's prefix,
        # the game's files beside its program, and whether the program is the stand-in.
        ("DISC_RECORD_TOP_KEY", c_string(disc.record_top_key)),
        ("DISC_RECORD_KEY_WOW64", c_string(disc.record_key_wow64)),
        ("DISC_ENV_PREFIX", c_string(disc.env_prefix)),
        ("DISC_GAME_FILES", "".join(c_string(f.name) + ", " for f in disc.other_files)),
        ("DISC_STAND_IN", "1" if disc.stand_in else "0"),
        # Every file the setup writes into the game's folder, the program first.
        ("DISC_SETUP_FILES", ", ".join(c_string(f.name) for f in disc.setup_files)),
    ]
    rows += [("DISC_" + key.upper(), c_string(disc.texts[key]))
             for key in keys.texts_for(keys.LAUNCHER)]
    rows.append(("DISC_NO_DIALOG_TEXT", c_string(disc.languages[0].texts["no_dialog_text"])))
    # With more than one language the launcher chooses its texts at run time: each text in
    # every language, in the order of the disc's languages, and their Windows language ids.
    rows.append(("DISC_LANGUAGE_COUNT", str(len(disc.languages))))
    if len(disc.languages) > 1:
        rows.append(("DISC_LANGUAGE_IDS", ", ".join("0x%04X" % l.id for l in disc.languages)))
        for key in keys.texts_for(keys.LAUNCHER) + ["no_dialog_text"]:
            rows.append(("DISC_%s_BY_LANGUAGE" % key.upper(),
                         ", ".join(c_string(l.texts[key]) for l in disc.languages)))
    lines = ["// The values of one disc, made by the build from its settings file; do not edit.",
             "#ifndef DISC_SETTINGS_H", "#define DISC_SETTINGS_H"]
    lines += ["#define %s %s" % row for row in rows]
    return "\n".join(lines + ["#endif", ""])


def resources_header(disc, output_folder):
    """DiscResources.h: the resource script's strings and file names."""
    rows = []
    # Version values end in a zero of their own, as the resource compiler wants them; the
    # numbers as FILEVERSION takes them and as the text entries show them ("1, 0, 0, 1").
    values = [("PUBLISHER", disc.publisher), ("COPYRIGHT", disc.texts["copyright"]),
              ("PRODUCT_NAME", disc.product_name), ("FILE_DESCRIPTION", disc.file_description),
              ("VERSION", version_text(disc.version))]
    rows.append(("DISC_RC_VERSION", version_text(disc.version)))
    # The stand-in's, when it has version information.
    rows.append(("DISC_RC_GAME_VERSION_INFO", "1" if disc.game_version else "0"))
    if disc.game_version:
        rows.append(("DISC_RC_GAME_VERSION", version_text(disc.game_version)))
        values += [("GAME_VERSION", version_text(disc.game_version)),
                   ("GAME_PRODUCT_NAME", disc.game_product_name),
                   ("GAME_FILE_DESCRIPTION", disc.game_file_description),
                   ("GAME_PROGRAM", disc.program),
                   ("GAME_INTERNAL_NAME", disc.program.rsplit(".", 1)[0])]
    rows += [("DISC_RC_%s_VALUE" % name, rc_string(text)[:-1] + '\\0"') for name, text in values]
    rows += [("DISC_RC_GAME", rc_string(disc.game)),
             ("DISC_RC_TITLE_PICTURE_FILE", rc_string(disc.title_picture)),
             ("DISC_RC_ICON_FILE", rc_string(disc.icon))]
    # The project's own title picture comes with its larger copies (res/art/make_art.py).
    # (By name: a picture the art generator makes for another game is not written yet.)
    own_title = os.path.join(check.REPOSITORY, "res", "title.bmp")
    if os.path.realpath(disc.title_picture) == os.path.realpath(own_title):
        for scale in ("150", "200"):
            rows.append(("DISC_RC_TITLE_PICTURE_%s_FILE" % scale,
                         rc_string(os.path.join(check.REPOSITORY, "res", "title-%s.bmp" % scale))))
    rows.append(("DISC_RC_MANIFEST_FILE", rc_string(os.path.join(output_folder, "INSTALL.manifest"))))
    lines = ["// The resource script's values of one disc, made by the build; do not edit."]
    lines += ["#define %s %s" % row for row in rows]
    return "\n".join(lines + [""])


def version_text(numbers):
    """A version as the resource script writes it: "1, 0, 0, 1"."""
    return ", ".join(str(number) for number in numbers)


def language_resources(disc):
    """DiscLanguages.rc: the launcher's dialogs and strings (res/LauncherDialogs.rc) once per
    language, each under its Windows language. A disc of one language keeps them under
    English (US), as the launcher always had them."""
    keys_here = [key for key in keys.texts_for(keys.RESOURCES) + list(keys.LAUNCHER_ONLY_TEXTS)
                 if key != "no_dialog_text"]
    lines = ["// The launcher's dialogs and strings in each of the disc's languages, made by "
             "the build; do not edit."]
    for language in disc.languages:
        language_id = language.id if len(disc.languages) > 1 else 0x0409
        lines.append("LANGUAGE 0x%02X, 0x%02X" % (language_id & 0x3FF, language_id >> 10))
        lines += ["#define DISC_RC_%s %s" % (key.upper(), rc_string(
                      language.texts[key].replace("&", "&&") if key in keys.RESOURCE_PREFIX_TEXTS
                      else language.texts[key])) for key in keys_here]
        lines.append('#include "LauncherDialogs.rc"')
        lines += ["#undef DISC_RC_%s" % key.upper() for key in keys_here]
    return "\n".join(lines + [""])


def manifest(disc):
    """INSTALL.manifest: the launcher's manifest, with the disc's assembly name."""
    with open(os.path.join(check.REPOSITORY, "res", "INSTALL.manifest.in"), encoding="utf-8") as f:
        return f.read().replace("@ASSEMBLY_NAME@", disc.assembly_name)


# The setup's texts that its script names otherwise than by their keys in upper case.
NSIS_TEXT_NAMES = {"uninstall_shortcut": "UNINSTALL_SHORTCUT_NAME"}


def nsis_text(text):
    """A setup's text as an NSIS string: line breaks as CR LF, the values of the moment as
    the arguments of the text's macro, NSIS's "click Next" line as $_CLICK."""
    quoted = nsis_string(text).replace("\n", "$\\r$\\n")
    return re.sub("\0([a-z_]*)\0",
                  lambda m: "$_CLICK" if m.group(1) == "click" else "${%s}" % m.group(1).upper(),
                  quoted)


def nsis_texts(disc):
    """The setup's texts: each a define, or a macro that copies it into OUT with the values
    of the moment it names; with more than one language, the language strings and a choice
    by the language NSIS picked ($LANGUAGE), and DISC_LANGUAGES, which loads the languages
    where the script loaded MUI2's."""
    several = len(disc.languages) > 1
    lines, language_strings = [], []
    for key, run_values in keys.SETUP_TEXTS:
        name = NSIS_TEXT_NAMES.get(key, key.upper())
        if not run_values:
            if several:
                lines.append('!define %s "$(%s)"' % (name, name))
                language_strings += ["  LangString %s %d %s" % (name, l.id, nsis_text(l.setup_texts[key]))
                                     for l in disc.languages]
            else:
                lines.append("!define %s %s" % (name, nsis_text(disc.languages[0].setup_texts[key])))
            continue
        lines.append("!macro %s OUT %s" % (name, " ".join(v.upper() for v in run_values)))
        if several:
            for number, l in enumerate(disc.languages):
                lines.append("  ${%s} $LANGUAGE = %d" % ("If" if number == 0 else "ElseIf", l.id))
                lines.append("    StrCpy ${OUT} %s" % nsis_text(l.setup_texts[key]))
            lines.append("  ${EndIf}")
        else:
            lines.append("  StrCpy ${OUT} %s" % nsis_text(disc.languages[0].setup_texts[key]))
        lines.append("!macroend")
    lines.append("!define VERSION_LANGUAGE %d" % disc.languages[0].id)
    lines.append("!macro DISC_LANGUAGES")
    lines += ["  !insertmacro MUI_LANGUAGE %s" % nsis_string(l.nsis) for l in disc.languages]
    lines += language_strings
    lines.append("!macroend")
    return lines


def nsis_defines(disc):
    """DiscSettings.nsh: the setup program's defines and the macros that install its files."""
    rows = [
        ("GAME", disc.game),
        ("PUBLISHER", disc.publisher),
        ("ENTRY_NAME", disc.entry_name),
        # As the wizard's labels show them: "&" as "&&".
        ("ENTRY_NAME_DA", disc.entry_name.replace("&", "&&")),
        ("PUBLISHER_DA", disc.publisher.replace("&", "&&")),
        ("DEFAULT_FOLDER", disc.default_folder),
        ("MENU_FOLDER", disc.start_menu_folder),
        ("GAME_FILE", disc.program),
        ("RECORD_KEY", disc.record_key),
        ("FOLDERS_KEY", disc.folders_key),
        ("TRACE_KEY", disc.trace_key),
        ("ARP_NAME", disc.arp_name),
        ("SETUP_MUTEX", disc.setup_mutex),
        ("LOG_NAME", disc.log_name),
        ("LOG_VARIABLE", disc.log_variable),
        ("QUIET_VARIABLE", disc.quiet_variable),
        ("TARGET_VARIABLE", disc.target_variable),
    ]
    paths = [
        ("GAME_ICON", disc.icon),
        ("SIDE_PICTURE", disc.setup_side_picture),
        ("HEADER_PICTURE", disc.setup_header_picture),
    ]
    lines = ["; The setup's values of one disc, made by the build from its settings file; do not edit."]
    lines += ["!define %s %s" % (name, nsis_string(text)) for name, text in rows]
    lines += ["!define %s %s" % (name, nsis_path(path)) for name, path in paths]
    lines += nsis_texts(disc)
    lines.append("!macro DELETE_RECORD_PARENTS")
    lines += ["  DeleteRegKey /ifempty HKLM %s" % nsis_string(key) for key in disc.record_parents]
    lines.append("!macroend")
    # The game's program (GAME_FILE) comes from GAME_EXE: the stand-in that the build
    # passes, or the file of the game's folder. Its folders, outermost first or deepest first.
    if disc.program_source is not None:
        lines += ["!ifndef GAME_EXE", "  !define GAME_EXE %s" % nsis_path(disc.program_source),
                  "!endif"]
    for macro, names in (("FOR_EACH_GAME_FOLDER", disc.folders),
                         ("FOR_EACH_GAME_FOLDER_DEEPEST_FIRST", disc.folders[::-1])):
        lines.append("!macro %s MACRO" % macro)
        lines += ["  !insertmacro ${MACRO} %s" % nsis_string(name) for name in names]
        lines.append("!macroend")
    # The setup's files (model.Disc.setup_files), numbered from 0: the program, the game's
    # other files (1 to GAME_FILE_COUNT), the uninstaller and the log, each with its kind
    # and its source (the program's is GAME_EXE; the uninstaller and the log, which the
    # setup makes, have none). Every part of the script that writes, logs, takes back or
    # removes the setup's files goes through this one list.
    lines.append("!define UNINSTALLER %s" % nsis_string(disc.setup_files[-2].name))
    lines.append("!define INSTALL_LOG %s" % nsis_string(disc.setup_files[-1].name))
    lines.append("!define GAME_FILE_COUNT %d" % len(disc.other_files))
    lines.append("!macro FOR_EACH_SETUP_FILE MACRO")
    for number, f in enumerate(disc.setup_files):
        source = ('"${GAME_EXE}"' if f.kind == "program"
                  else nsis_path(f.source) if f.source is not None else '""')
        lines.append("  !insertmacro ${MACRO} %d %s %s %s" % (number, nsis_string(f.name), f.kind, source))
    lines.append("!macroend")
    return "\n".join(lines + [""])


def build_and_script_values(disc, stand_in):
    """The values that the build and the scripts both take, with STAND_IN's two spellings."""
    return [
        ("DISC_LABEL", disc.label),
        ("DISC_IMAGE_NAME", disc.image_name),
        ("DISC_GAME", disc.game),
        ("DISC_PROGRAM", disc.program),
        ("DISC_STAND_IN", stand_in[disc.stand_in]),
    ]


def cmake_values(disc):
    """DiscSettings.cmake: the build's values (label, image name, pictures, the game's files)."""
    rows = build_and_script_values(disc, {True: "ON", False: "OFF"}) + [
        ("DISC_PUBLISHER", disc.publisher),
        ("DISC_ENTRY_NAME", disc.entry_name),
        ("DISC_TITLE_PICTURE", disc.title_picture),
        ("DISC_ICON", disc.icon),
        ("DISC_SETUP_SIDE_PICTURE", disc.setup_side_picture),
        ("DISC_SETUP_HEADER_PICTURE", disc.setup_header_picture),
        ("DISC_README_TEMPLATE", disc.readme_template or ""),
        ("DISC_RELEASE_EPOCH", str(disc.release_epoch)),
        ("DISC_VOLUME_NAME", disc.volume_name),
        ("DISC_ISO_PUBLISHER", disc.iso_publisher),
        ("DISC_ISO_APPLICATION", disc.iso_application),
    ]
    lines = ["# The build's values of one disc, made from its settings file; do not edit."]
    lines += ["set(%s %s)" % (name, cmake_string(text)) for name, text in rows]
    # The languages' files, whose texts the generated files hold.
    lines.append("set(DISC_LANGUAGE_FILES %s)" % " ".join(cmake_string(l.path) for l in disc.languages))
    lines.append("set(DISC_LANGUAGE_COUNT %d)" % len(disc.languages))
    lines.append("set(DISC_GAME_FILES %s)" % " ".join(cmake_string(s) for s in disc.file_sources))
    # The same files by their names in the game's folder, "/" between folders.
    names = [f.name.replace("\\", "/") for f in disc.files if not f.is_folder]
    lines.append("set(DISC_GAME_FILE_NAMES %s)" % " ".join(cmake_string(n) for n in names))
    return "\n".join(lines + [""])


def shell_values(disc):
    """DiscSettings.env: the scripts' values, for bash's "source"."""
    rows = build_and_script_values(disc, {True: "yes", False: "no"}) + [
        ("DISC_ENV_PREFIX", disc.env_prefix),
    ]
    rows += [("DISC_" + key.upper(), disc.texts[key]) for key in keys.texts_for(keys.SCRIPTS)]
    lines = ["# The scripts' values of one disc (UTF-8), made from its settings file; do not edit."]
    lines += ["%s=%s" % (name, shell_string(text)) for name, text in rows]
    return "\n".join(lines + [""])


def autorun(disc):
    """AUTORUN.INF, in code page 1252 with CRLF lines."""
    return "[autorun]\r\nopen=INSTALL.EXE\r\nicon=INSTALL.EXE,0\r\nlabel=%s\r\n" % disc.autorun_label


def readme(disc):
    """README.TXT, in code page 1252 with CRLF lines: the template of each language (or the
    settings' own, in each language's texts), one after another. In a template @key@ is the
    value of a text key; a line "@RULE@" is a line of "=" as long as the line above it."""
    if disc.readme_template is not None:
        try:
            with open(disc.readme_template, encoding="utf-8") as f:
                template, where = f.read().split("\n"), disc.readme_template
        except UnicodeDecodeError:
            raise check.Fault("readme", "names %s, which is not UTF-8" % disc.readme_template)
    parts = []
    for language in disc.languages:
        if disc.readme_template is None:
            template, where = language.readme, language.path + ", [readme]"
        values = dict(language.texts, game=disc.game, publisher=disc.publisher,
                      program=disc.program,
                      uninstall_shortcut=language.setup_texts["uninstall_shortcut"])
        parts.append(readme_text(template, where, values))
    text = "\r\n".join(parts)
    check.cp1252("readme", text.replace("\r\n", ""))
    return text


def readme_text(template, where, values):
    out = []
    for number, line in enumerate(template, 1):
        if line.strip() == "@RULE@":
            line = "=" * len(out[-1] if out else "")
        else:
            def value_of(match):
                key = match.group(1)
                if key not in keys.README_VALUES:
                    raise check.Fault("readme", "line %d of %s names @%s@, which is not a text "
                                                "of the settings" % (number, where, key))
                return values[key]
            line = re.sub(r"@([a-z_]+)@", value_of, line)
        out.append(line)
    while out and out[-1] == "":
        out.pop()
    out = [part for line in out for part in wrapped(line)]
    return "".join(line + "\r\n" for line in out)


# README.TXT's lines stay within the 80 columns of a console and of Notepad's first window.
README_COLUMNS = 80


def wrapped(line):
    """A line of more than 80 columns broken at its blanks; the lines that carry it on start
    where its text does after a first column ("  Install    installiert ..."), or else
    where the line itself starts. A word longer than the room stays whole."""
    if len(line) <= README_COLUMNS:
        return [line]
    column = re.match(r"( *\S+(?: \S+)*  +)(?=\S)", line)
    indent = " " * (len(column.group(1)) if column else len(line) - len(line.lstrip(" ")))
    lead = len(line) - len(line.lstrip(" "))
    words = line[lead:].split(" ")
    out, current = [], line[:lead] + words[0]
    for word in words[1:]:
        if word and len(current) + 1 + len(word) > README_COLUMNS:
            out.append(current.rstrip())
            current = indent + word
        else:
            current += " " + word
    out.append(current.rstrip())
    return out


def outputs(disc, output_folder):
    """{file name: bytes} of every file the build reads from OUTPUT_FOLDER. Raises
    check.Fault where the readme's template names no text."""
    return {
        "DiscSettings.h": settings_header(disc).encode("ascii"),
        "DiscResources.h": resources_header(disc, output_folder).encode("ascii"),
        "DiscLanguages.rc": language_resources(disc).encode("ascii"),
        "INSTALL.manifest": manifest(disc).encode("utf-8"),
        # With its byte order mark makensis reads it as UTF-8 whatever it is told.
        "DiscSettings.nsh": b"\xef\xbb\xbf" + nsis_defines(disc).encode("utf-8"),
        "DiscSettings.cmake": cmake_values(disc).encode("utf-8"),
        "DiscSettings.env": shell_values(disc).encode("utf-8"),
        "AUTORUN.INF": autorun(disc).encode("cp1252"),
        "README.TXT": readme(disc).encode("cp1252"),
    }
