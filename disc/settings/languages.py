"""The disc's languages: one file of texts per language in disc/languages/ (<code>.ini), read
into a Language. Adding a language is one new file there."""
import os
import re

from . import check, keys

FOLDER = os.path.join(check.REPOSITORY, "disc", "languages")


class Language:
    """One language's file: its NSIS language, Windows language id and code page, the
    launcher's default texts, the setup's texts and README.TXT's template, each text with
    the line it stands on."""

    def __init__(self, code, path):
        self.code = code
        self.path = path
        self.header = {}     # [language]: nsis, id, code_page
        self.launcher = {}   # [launcher]: {key: (line, text)}
        self.setup = {}      # [setup]: {key: (line, text)}
        self.readme = []     # [readme]: the template's lines

    def fault(self, line, key, text):
        # The settings' own key names the language; the message names the file's line.
        return check.Fault("languages", "%s:%d: %s: %s" % (self.path, line, key, text))


def load(code):
    """The Language of code ("de", "en", ...); a code without a file, or a file that is not
    whole, is a fault of the settings' key "languages"."""
    if not re.fullmatch(r"[a-z]{2}(-[a-z]{2})?", code):
        raise check.Fault("languages", "names %r, which is not a language's code (de, en, ...)"
                          % code)
    path = os.path.join(FOLDER, code + ".ini")
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError:
        known = sorted(name[:-4] for name in os.listdir(FOLDER) if name.endswith(".ini"))
        raise check.Fault("languages", "names %s, which has no file of texts in disc/languages "
                                       "(there are: %s)" % (code, ", ".join(known)))
    except UnicodeDecodeError:
        raise check.Fault("languages", "%s is not UTF-8" % path)
    language = Language(code, path)
    sections = {"language": language.header, "launcher": language.launcher,
                "setup": language.setup}
    section = None
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\r")
        if section == "readme":
            language.readme.append(line)
            continue
        stripped = line.strip()
        if stripped == "" or stripped.startswith(";"):
            continue
        if stripped.startswith("[") and stripped.endswith("]"):
            section = stripped[1:-1]
            if section not in sections and section != "readme":
                raise language.fault(number, section, "is not a section of a language's file")
            continue
        if section is None or "=" not in line:
            raise language.fault(number, "-", "is not \"key = value\" in a section: %r" % stripped)
        key, value = (part.strip() for part in line.split("=", 1))
        if key in sections[section]:
            raise language.fault(number, key, "is given a second time")
        sections[section][key] = (number, value)
    check_whole(language)
    return language


def check_whole(language):
    """Every key a language's file must give, and none other."""
    for section, given, wanted in (("language", language.header, keys.LANGUAGE_KEYS),
                                   ("launcher", language.launcher, keys.LANGUAGE_LAUNCHER_KEYS),
                                   ("setup", language.setup, keys.SETUP_TEXT_KEYS)):
        for key in wanted:
            if key not in given:
                raise language.fault(0, key, "is missing from [%s]" % section)
        for key, (line, _) in given.items():
            if key not in wanted:
                raise language.fault(line, key, "is not a key of [%s]" % section)
    line, nsis = language.header["nsis"]
    if not os.path.isfile(os.path.join(keys.NSIS_LANGUAGE_FOLDER, nsis + ".nsh")):
        raise language.fault(line, "nsis", "names %s, which is not a language of NSIS's MUI2 "
                                           "(%s)" % (nsis, keys.NSIS_LANGUAGE_FOLDER))
    line, text = language.header["id"]
    try:
        language.id = int(text, 16)
    except ValueError:
        language.id = -1
    if not 0 < language.id <= 0xFFFF:
        raise language.fault(line, "id", "must be a Windows language id such as 0x0409: %r" % text)
    line, text = language.header["code_page"]
    # The launcher's resources are compiled, and its texts written, in code page 1252.
    if text != "1252":
        raise language.fault(line, "code_page", "must be 1252: the launcher and the setup are "
                                                "ANSI programs of code page 1252")
    if not language.readme or all(line.strip() == "" for line in language.readme):
        raise language.fault(0, "readme", "has no [readme] section, or an empty one")
