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

# The optional texts: (key, where else it goes). Their defaults are the first language's
# (disc/languages/<code>.ini, [launcher]); a default may name other values in braces, and so
# may a value given in the file, which then stands for every language. The launcher's and
# the resources' rows keep this order in their headers.
TEXTS = (
    ("entry_name", ()),
    ("default_folder", ()),
    ("start_menu_folder", ()),
    ("autorun_label", ()),
    ("install_caption", (LAUNCHER, RESOURCES, SCRIPTS)),
    ("play_caption", (LAUNCHER, RESOURCES, SCRIPTS)),
    ("about_text", (LAUNCHER, RESOURCES)),
    ("copyright", (LAUNCHER, RESOURCES)),
    # The About box's notice; "\n" (backslash, n) breaks its line.
    ("about_notice", (RESOURCES,)),
    ("installed_text", (LAUNCHER,)),
    ("install_error_caption", (LAUNCHER,)),
    ("game_deleted_text", (LAUNCHER,)),
    ("play_error_caption", (LAUNCHER,)),
    ("uninstalled_text", (LAUNCHER,)),
    ("uninstaller_caption", (LAUNCHER,)),
    ("already_running_text", (LAUNCHER,)),
    ("already_running_caption", (LAUNCHER, SCRIPTS)),
)
TEXT_KEYS = tuple(key for key, _ in TEXTS)
# The texts a disc has once, whatever its languages: the folders, the names of its entries
# and its version information's notice come from the first language.
DISC_TEXTS = ("entry_name", "default_folder", "start_menu_folder", "autorun_label", "copyright")

# A language's file (disc/languages/<code>.ini): its [language] keys, the launcher's texts
# that are no settings keys (its buttons, the About box's caption and menu item, the message
# when no dialog can be made), and the setup's texts of [setup].
LANGUAGE_KEYS = ("nsis", "id", "code_page")
LAUNCHER_ONLY_TEXTS = ("install_button", "exit_button", "start_button", "uninstall_button",
                       "about_caption", "about_menu", "ok_button", "no_dialog_text")
LANGUAGE_LAUNCHER_KEYS = TEXT_KEYS + LAUNCHER_ONLY_TEXTS
# The setup's texts, each with the values of the moment it names (a macro's arguments in the
# setup's script); the others are plain texts.
SETUP_TEXTS = (
    ("uninstall_shortcut", ()),
    ("welcome_title", ()), ("welcome_text", ()), ("finish_text", ()), ("start_game_text", ()),
    ("setup_runs_text", ()), ("installed_text", ()), ("broken_text", ()),
    ("entry_taken_text", ()), ("damaged_text", ()),
    ("old_file_held_text", ("file",)), ("old_install_removed_detail", ("folder",)),
    ("not_a_folder_text", ("folder",)), ("read_only_file_text", ("file",)),
    ("others_files_text", ("folder", "entry")), ("too_long_text", ("folder",)),
    ("dash_f_text", ("folder",)),
    ("write_failed", ()), ("registry_failed_text", ()), ("folder_failed_text", ("folder",)),
    ("file_failed_text", ("file",)), ("shortcuts_failed_text", ("folder",)),
    ("rights_failed_text", ("folder",)),
    ("arp_failed_text", ()), ("record_failed_text", ()), ("rolled_back", ()),
    ("check_the_drive", ()),
    ("no_log_switch_text", ("command_line",)), ("foreign_log_text", ("folder", "log")),
    ("nothing_removed", ()), ("log_missing_text", ("log",)),
    ("folder_stays_text", ("folder",)), ("not_recorded_text", ("folder",)),
    ("held_game_text", ("file",)), ("held_other_file_text", ("file",)),
    ("nothing_removed_detail", ()), ("not_all_removed_text", ("file",)),
    ("not_setups_file_detail", ("file",)), ("not_setups_folder_detail", ("folder",)),
    ("uninstall_busy_text", ()), ("reinstalled_text", ()), ("not_handed_over_text", ("folder",)),
)
# The setup's texts that its wizard shows in labels and buttons, where "&" marks the next
# letter: the names put into them show "&" as "&&".
SETUP_LABEL_TEXTS = {"welcome_title", "welcome_text", "finish_text", "start_game_text"}
# The launcher's texts shown in controls where "&" marks the next letter (the About box's
# notice; its other text is a static control without that): written with "&&".
RESOURCE_PREFIX_TEXTS = {"about_notice"}
SETUP_TEXT_KEYS = tuple(key for key, _ in SETUP_TEXTS)
# NSIS's own language files, of which a language names one.
NSIS_LANGUAGE_FOLDER = "/usr/share/nsis/Contrib/Language files"
DEFAULT_LANGUAGES = "de"


def texts_for(where):
    """The text keys that go to one generated file, in the order of TEXTS."""
    return [key for key, places in TEXTS if where in places]


# Texts in which "\n" (backslash, n) is a line break: the About box's notice, which must not
# wrap in its control.
MULTILINE = {"about_notice"}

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

# The version information's texts, the launcher's and the stand-in game's (game_...): (key,
# default). One block of the version resource holds them, whatever the disc's languages.
VERSION_TEXTS = (
    ("product_name", "{entry_name}"),
    ("file_description", "{entry_name} Launcher"),
    ("game_product_name", "{entry_name}"),
    ("game_file_description", "{game}"),
)
VERSION_TEXT_KEYS = tuple(key for key, _ in VERSION_TEXTS)
# The version numbers (a.b.c.d); the stand-in's is the launcher's unless given, and "none"
# leaves the stand-in without version information.
VERSION_DEFAULT = "1.0.0.0"
NO_VERSION = "none"
# The keys that only the stand-in's build reads.
STAND_IN_KEYS = ("game_product_name", "game_file_description", "game_version")
# The disc's release (YYYY-MM-DD): every date in the image, and the signing time of a build
# without a timestamp server, is its noon in UTC.
RELEASE_DATE_DEFAULT = "2026-12-18"

# readme: README.TXT's template for every language, in place of the languages' own.
OTHER_KEYS = ("files", "stand_in", "languages", "readme", "version", "game_version", "release_date",
              "volume_name")
KNOWN = (set(REQUIRED) | set(DERIVED) | set(TEXT_KEYS) | set(VERSION_TEXT_KEYS) | PICTURE_KEYS
         | set(OTHER_KEYS))
# Values that only a key's own check reads: braces in them are not placeholders.
LITERAL = ({"record_key", "mutex", "disc_label", "program", "files", "stand_in",
            "languages", "readme", "version", "game_version", "release_date", "volume_name"}
           | PICTURE_KEYS)
# The values README.TXT's template may name.
README_VALUES = set(TEXT_KEYS) | {"game", "publisher", "program", "uninstall_shortcut"}
