"""The keys of a disc's settings file: which must be given, the defaults of the others, and
which generated files each text goes to."""

# Keys a settings file must give.
REQUIRED = ("game", "publisher", "program")

# Keys that may be left out and are then made from other values (check.derived_names): how,
# for the message of a fault in what was made.
DERIVED = {
    "record_key": "SOFTWARE\\{publisher}\\{game}\\Inf",
    "mutex": "<the record key's publisher>/<its game>/Launcher",
    "disc_label": "{game} in ISO 9660's characters",
}

# The Norvaly disc's own names. Installed PCs know them (its record, its notes, its
# Add/Remove entry, its launcher's and setup's mutexes), so they stay as they were; no other
# game's disc may take one.
NORVALY_GAME = "Norvaly"
NORVALY_NAMES = {
    "record_key": "SOFTWARE\\Kalmora\\Norvaly\\Inf",
    "mutex": "IUPQZMutex",
    "disc_label": "NORVALY",
}
NORVALY_ARP_NAME = "Norvaly"
NORVALY_SETUP_MUTEX = "NorvalySetupMutex"

# Where a text goes besides the setup's defines, the readme's template and the model:
LAUNCHER = "launcher"    # DiscSettings.h, the launcher's and the demo programs' strings
RESOURCES = "resources"  # DiscResources.h, the resource script's strings
SCRIPTS = "scripts"      # DiscSettings.env, the test scripts' values

# The optional texts: (key, default, where else it goes). A default may name other values in
# braces; so may a value given in the file. The launcher's and the resources' rows keep this
# order in their headers.
TEXTS = (
    ("entry_name", "{game} Demo", ()),
    ("default_folder", "{publisher}\\{game}", ()),
    ("start_menu_folder", "{entry_name}", ()),
    ("autorun_label", "{entry_name}", ()),
    ("install_caption", "Install {game}", (LAUNCHER, RESOURCES, SCRIPTS)),
    ("play_caption", "Play / Uninstall {game}", (LAUNCHER, RESOURCES, SCRIPTS)),
    ("about_text", "Install Demo version of {game}", (LAUNCHER, RESOURCES)),
    ("copyright", "Copyright \u00a9 2026 {publisher}. All rights reserved.", (LAUNCHER, RESOURCES)),
    # The About box's notice; "\n" (backslash, n) breaks its line.
    ("about_notice", "\u00a9 2026 {publisher}.\\nAll rights reserved.", (RESOURCES,)),
    ("installed_text", "{game} has been installed on your system - you will have to UnInstall "
                       "it to change your installation.", (LAUNCHER,)),
    ("install_error_caption", "{game} Install Error", (LAUNCHER,)),
    ("game_deleted_text", "{game} wurde gel\u00f6scht - Sie m\u00fcssen das Programm neu "
                          "installieren, um zu spielen.", (LAUNCHER,)),
    ("play_error_caption", "{game} Play Error", (LAUNCHER,)),
    ("uninstalled_text", "{game} wurde erfolgreich gel\u00f6scht.", (LAUNCHER,)),
    ("uninstaller_caption", "{game} Uninstaller", (LAUNCHER,)),
    ("already_running_text", "{game} Installation : Wurde bereits gestartet!", (LAUNCHER,)),
    ("already_running_caption", "{game} Installer", (LAUNCHER, SCRIPTS)),
)
TEXT_DEFAULTS = {key: default for key, default, _ in TEXTS}


def texts_for(where):
    """The text keys that go to one generated file, in the order of TEXTS."""
    return [key for key, _, places in TEXTS if where in places]


# Texts in which "\n" (backslash, n) is a line break: the About box's notice, which must not
# wrap in its control.
MULTILINE = {"about_notice"}

# Files, relative to the settings file; the defaults are the project's own, relative to the
# repository.
FILE_DEFAULTS = {
    "title_picture": "res/title.bmp",
    "icon": "res/install.ico",
    "setup_side_picture": "res/setup-side.bmp",
    "setup_header_picture": "res/setup-header.bmp",
    "readme": "disc/README.TXT.in",
}
# The pictures among them, with the first bytes of their kind of file.
PICTURES = (("title_picture", b"BM", "a BMP"), ("setup_side_picture", b"BM", "a BMP"),
            ("setup_header_picture", b"BM", "a BMP"), ("icon", b"\0\0\1\0", "an icon"))

OTHER_KEYS = ("files", "stand_in")
KNOWN = set(REQUIRED) | set(DERIVED) | set(TEXT_DEFAULTS) | set(FILE_DEFAULTS) | set(OTHER_KEYS)
# Values that only a key's own check reads: braces in them are not placeholders.
LITERAL = {"record_key", "mutex", "disc_label", "program", "files", "stand_in"} | set(FILE_DEFAULTS)
# The values README.TXT's template may name.
README_VALUES = set(TEXT_DEFAULTS) | {"game", "publisher", "program"}
