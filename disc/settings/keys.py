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
    # The version information: the launcher's, and the stand-in game's (game_...).
    ("product_name", "{entry_name}", ()),
    ("file_description", "{entry_name} Launcher", ()),
    ("game_product_name", "{entry_name}", ()),
    ("game_file_description", "{game}", ()),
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
    "readme": "disc/README.TXT.in",
}
# The pictures: (key, the file the art generator makes when the settings name none, its size
# in pixels, or None for the icon). The launcher draws the title picture one to one and the
# wizard's pages show theirs at their controls' size, so each must be exactly that big.
PICTURES = (
    ("title_picture", "title.bmp", (554, 287)),
    ("setup_side_picture", "setup-side.bmp", (164, 314)),
    ("setup_header_picture", "setup-header.bmp", (150, 57)),
    ("icon", "install.ico", None),
)
PICTURE_KEYS = {key for key, _, _ in PICTURES}

# The version numbers (a.b.c.d); the stand-in's is the launcher's unless given, and "none"
# leaves the stand-in without version information.
VERSION_DEFAULT = "1.0.0.0"
NO_VERSION = "none"
# The keys that only the stand-in's build reads.
STAND_IN_KEYS = ("game_product_name", "game_file_description", "game_version")
# The disc's release (YYYY-MM-DD): every date in the image, and the signing time of a build
# without a timestamp server, is its noon in UTC.
RELEASE_DATE_DEFAULT = "2026-12-18"

OTHER_KEYS = ("files", "stand_in", "version", "game_version", "release_date", "volume_name")
KNOWN = (set(REQUIRED) | set(DERIVED) | set(TEXT_DEFAULTS) | set(FILE_DEFAULTS) | PICTURE_KEYS
         | set(OTHER_KEYS))
# Values that only a key's own check reads: braces in them are not placeholders.
LITERAL = ({"record_key", "mutex", "disc_label", "program", "files", "stand_in", "version",
            "game_version", "release_date", "volume_name"}
           | set(FILE_DEFAULTS) | PICTURE_KEYS)
# The values README.TXT's template may name.
README_VALUES = set(TEXT_DEFAULTS) | {"game", "publisher", "program"}
