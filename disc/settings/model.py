"""The one model of a disc: every name, text, file and derived value that a generated file
holds, made once from the checked settings."""
import re

from . import check, keys


class GameFile:
    """A file or folder of the game's folder as the setup installs it: its name relative to
    the install folder (backslashes, no trailing one) and its path on the build machine."""

    def __init__(self, name, source, is_folder):
        self.name = name
        self.source = source
        self.is_folder = is_folder


class SetupFile:
    """A file the setup writes into the game's folder: its name there, its kind ("program",
    "file" for the game's others, "uninstaller", "log") and, for the game's other files, its
    path on the build machine (the program's is the setup's GAME_EXE)."""

    def __init__(self, name, kind, source=None):
        self.name = name
        self.kind = kind
        self.source = source


class Disc:
    """One disc, from the values that check.resolve() gives."""

    def __init__(self, values):
        self.game = values["game"]
        self.publisher = values["publisher"]
        self.program = values["program"]
        self.record_key = values["record_key"]
        self.mutex = values["mutex"]
        self.label = values["disc_label"]
        # Every text key's value, braces put in, by key (entry_name, default_folder, ...).
        self.texts = {key: values[key] for key in keys.TEXT_KEYS}
        # The disc's languages (check.LanguageTexts), the first the one a player gets whose
        # Windows language is none of them.
        self.languages = values["languages"]
        self.entry_name = self.texts["entry_name"]
        self.default_folder = self.texts["default_folder"]
        self.start_menu_folder = self.texts["start_menu_folder"]
        self.autorun_label = self.texts["autorun_label"]

        self.title_picture = values["title_picture"]
        self.icon = values["icon"]
        self.setup_side_picture = values["setup_side_picture"]
        self.setup_header_picture = values["setup_header_picture"]
        # README.TXT's template of the settings' own, or None: each language's.
        self.readme_template = values["readme"]
        self.stand_in = values["stand_in"]

        # The version information: the launcher's, and the stand-in's (None: it has none).
        self.version = values["version"]
        self.product_name = values["product_name"]
        self.file_description = values["file_description"]
        self.game_version = values["game_version"]
        self.game_product_name = values["game_product_name"]
        self.game_file_description = values["game_file_description"]
        # Every date in the image and the signing time: the release's noon, UTC.
        self.release_epoch = values["release_epoch"]

        self.image_name = self.label + ".ISO"
        # The image's volume descriptors: ISO 9660's in its own few characters, Joliet's in
        # full (xorriso cuts the publisher and the application at 64 characters there).
        self.volume_name = values["volume_name"]
        self.iso_publisher = check.iso_spelling(self.publisher)
        self.iso_application = check.iso_spelling(self.entry_name)
        # The demo programs' environment variables, named after the disc.
        self.env_prefix = self.label + "_DEMO"
        self.log_variable = self.env_prefix + "_LOG"
        self.quiet_variable = self.env_prefix + "_QUIET"
        self.target_variable = self.env_prefix + "_TARGET"
        self.log_drive_variable = self.env_prefix + "_LOG_DRIVE"
        # The name under which the program notes its start in the demo log.
        self.log_name = self.program.rsplit(".", 1)[0].upper()
        # An assembly's name: letters, digits and dots.
        parts = [re.sub(r"[^A-Za-z0-9]", "", name) for name in (self.publisher, self.game)]
        self.assembly_name = "%s.%s.DemoLauncher" % tuple(part or "Game" for part in parts)
        self.stand_in_class = self.game + "DemoWindow"
        self.stand_in_title = "This is the %s demo." % self.game

        # The record and the keys beside it.
        self.record_parts = self.record_key.split("\\")
        self.record_top_key = "\\".join(self.record_parts[:2])
        self.record_key_wow64 = "\\".join(["SOFTWARE", "Wow6432Node"] + self.record_parts[1:])
        self.folders_key = "\\".join(self.record_parts[:-1] + ["Folders"])
        self.trace_key = "\\".join(self.record_parts[:-1] + ["Setup"])
        # The record's parent keys below SOFTWARE, innermost first: the uninstaller removes
        # each when it is empty.
        self.record_parents = ["\\".join(self.record_parts[:end])
                               for end in range(len(self.record_parts) - 1, 1, -1)]
        # The Add/Remove entry's key and the setup's mutex: made from the record key, but for
        # the Norvaly disc, which keeps the names its installed PCs know.
        if self.record_key.upper() == keys.NORVALY_NAMES["record_key"].upper():
            self.arp_name = keys.NORVALY_ARP_NAME
            self.setup_mutex = keys.NORVALY_SETUP_MUTEX
        else:
            self.arp_name = check.made_name(self.record_key, "")
            self.setup_mutex = check.made_name(self.record_key, "Setup")

        # The game's folder: every entry, folders before their files, sorted by name.
        self.files = [GameFile(name.rstrip("\\"), source, name.endswith("\\"))
                      for name, source in values["game_files"]]
        program = self.program.lower()
        # Its folders, outermost first.
        self.folders = [f.name for f in self.files if f.is_folder]
        # The files beside the program.
        self.other_files = [f for f in self.files if not f.is_folder and f.name.lower() != program]
        # The game's own program from its folder; None when the build makes the stand-in.
        self.program_source = next((f.source for f in self.files
                                    if not f.is_folder and f.name.lower() == program), None)
        # Every file the setup packs from the game's folder, the program's included.
        self.file_sources = [f.source for f in self.files if not f.is_folder]
        # Every file the setup writes into the game's folder, in the order it writes them:
        # the program, the game's other files, the uninstaller and the log. The install, its
        # log and rollback, the clean-up of an unfinished install, the folder guard, the
        # uninstaller and the tests all take this one list.
        self.setup_files = ([SetupFile(self.program, "program")]
                            + [SetupFile(f.name, "file", f.source) for f in self.other_files]
                            + [SetupFile(check.SETUP_FILES["uninstaller"], "uninstaller"),
                               SetupFile(check.SETUP_FILES["log_file"], "log")])
