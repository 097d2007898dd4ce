"""Writes the header LanguageWords.h for LanguageTest: for each language of disc/languages,
its Windows language id, the launcher's button texts, its foreign words: the words of every
other language's texts (its file and its NSIS language files, whose texts the wizards'
standard pages show) that are not also words of this language's texts, and its own words,
those of its texts that no other language's texts hold.

Usage: language_words.py LANGUAGE_FOLDER NSIS_LANGUAGE_FOLDER OUTPUT"""
import os
import re
import sys

BUTTONS = ("install_button", "exit_button", "start_button", "uninstall_button")


def read_language(language_folder, code):
    """The [language] keys, the [launcher] texts by key, every text of [launcher] and
    [setup] (both have an installed_text) and the [readme] lines, as the build reads them
    (disc/settings/languages.py, in the repository that holds language_folder)."""
    repository = os.path.dirname(os.path.dirname(os.path.abspath(language_folder)))
    if repository not in sys.path:
        sys.path.insert(0, repository)
    from disc.settings import languages
    language = languages.load(code)
    header = {key: text for key, (_, text) in language.header.items()}
    launcher = {key: text for key, (_, text) in language.launcher.items()}
    texts = list(launcher.values()) + [text for _, text in language.setup.values()]
    return header, launcher, texts, language.readme


def nsis_texts(folder, name):
    """The texts of NSIS's language files for name: every line of the .nlf but its comments,
    every quoted string of the .nsh."""
    texts = []
    with open(os.path.join(folder, name + ".nlf"), encoding="utf-8-sig") as f:
        texts += [line for line in f.read().splitlines() if not line.startswith("#")]
    with open(os.path.join(folder, name + ".nsh"), encoding="utf-8-sig") as f:
        for line in f.read().splitlines():
            if not line.lstrip().startswith(";"):
                texts += re.findall(r'"([^"]*)"', line)
    return texts


def words(texts):
    """The words of texts, in lower case, without the names put in at build or run time
    ({game}, @game@, $(^Name), $\\r$\\n, $INSTDIR) and without words of one or two letters."""
    found = set()
    for text in texts:
        text = re.sub(r"\{[^}]*\}|@[A-Za-z_]+@|\$\([^)]*\)|\$\{[^}]*\}|\$\\.|\$[A-Za-z_]+|\\n",
                      " ", text)
        found.update(word.lower() for word in re.findall(r"[^\W\d_]{3,}", text))
    return found


def c_string(text):
    """text in code page 1252 as a C string literal, every byte beyond ASCII an escape."""
    out = '"'
    for byte in text.encode("cp1252"):
        if byte >= 0x80 or byte in (0x22, 0x5C):
            out += '\\x%02X" "' % byte
        else:
            out += chr(byte)
    return out + '"'


def main(language_folder, nsis_folder, output):
    languages = {}
    for name in sorted(os.listdir(language_folder)):
        if not name.endswith(".ini"):
            continue
        header, launcher, texts, readme = read_language(language_folder, name[:-4])
        all_texts = texts + readme + nsis_texts(nsis_folder, header["nsis"])
        languages[name[:-4]] = (header, launcher, words(all_texts))
    lines = ["// Made by tests/e2e/lang/language_words.py from disc/languages and NSIS's "
             "language files.", "#pragma once", "", "namespace e2e::languages {", ""]
    rows = []
    for code, (header, texts, own) in languages.items():
        others = set()
        for other, (_, _, theirs) in languages.items():
            if other != code:
                others |= theirs
        name = code.replace("-", "_").capitalize()
        lines.append("inline const char* const k%sButtons[] = {%s, nullptr};" % (
            name, ", ".join(c_string(texts[key]) for key in BUTTONS)))
        for kind, listed in (("Foreign", others - own), ("Own", own - others)):
            lines.append("inline const char* const k%s%sWords[] = {" % (name, kind))
            lines += ["    %s," % c_string(word) for word in sorted(listed)]
            lines.append("    nullptr};")
        rows.append('    {"%s", %s, k%sButtons, k%sForeignWords, k%sOwnWords},' % (
            code, header["id"], name, name, name))
    lines += ["", "struct CLanguage {", "    const char* code;", "    unsigned id;",
              "    // The launcher's buttons: install, exit, start, uninstall.",
              "    const char* const* buttons;",
              "    // Lower case, code page 1252; the table ends with nullptr.",
              "    const char* const* foreignWords;", "    const char* const* ownWords;",
              "};", "",
              "inline const CLanguage kLanguages[] = {"] + rows + ["};", "",
              "}  // namespace e2e::languages", ""]
    with open(output, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
