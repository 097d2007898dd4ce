"""The launcher's texts measured as its dialogs draw them, so that no text of a disc is cut.

The dialogs' font is MS Sans Serif 8 (res/LauncherDialogs.rc). Its advance widths come from
the font file that Wine draws it with at 96 pixels per inch, Debian's fonts-wine
(sserife.fon, its 13-pixel face): a bitmap font, whose widths are a table of whole pixels,
the same that GDI adds up. The controls' sizes are read from the resource script, in dialog
units turned into pixels as the dialog manager turns them, with the font's average width.
"""
import os
import re
import struct

from . import check, keys

FONT_FILE = "/usr/share/wine/fonts/sserife.fon"
FONT_NAME = "MS Sans Serif 8"
# 8 points at 96 pixels per inch.
PIXEL_HEIGHT = 13
DIALOGS = os.path.join(check.REPOSITORY, "res", "LauncherDialogs.rc")
# Where each template's controls stand, for the messages.
DIALOG_NAMES = {"IDD_ABOUTBOX": "the About box", "IDD_INSTALL_DIALOG": "the Install dialog",
                "IDD_PLAY_DIALOG": "the Play / Uninstall dialog"}
BUTTON, STATIC = 0x80, 0x82
SS_TYPE_MASK, SS_OWNERDRAW, SS_NOPREFIX = 0x1F, 0x0D, 0x80
# A push button draws its focus rectangle 3 pixels inside its edge; a text wider than the
# room inside it runs into the edge, where the button clips it.
BUTTON_MARGIN = 3


class Font:
    """The advance widths of one face of a Windows bitmap font file (.fon: an NE file whose
    FONT resources are FNT version 2 or 3)."""

    def __init__(self, path, pixel_height):
        with open(path, "rb") as f:
            data = f.read()
        for fnt in self._faces(data):
            if struct.unpack_from("<H", fnt, 0x58)[0] == pixel_height:
                break
        else:
            raise ValueError("%s has no face %d pixels high" % (path, pixel_height))
        version = struct.unpack_from("<H", fnt, 0)[0]
        self.first, last, default = fnt[0x5F], fnt[0x60], fnt[0x61]
        self.default = self.first + default
        table, entry = (0x76, 4) if version == 0x200 else (0x94, 6)
        self.widths = [struct.unpack_from("<H", fnt, table + entry * i)[0]
                       for i in range(last - self.first + 1)]
        self.height = pixel_height
        # The dialog manager's horizontal base unit: the average of A-Z and a-z, rounded.
        letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
        self.base_x = (self.width(letters) // 26 + 1) // 2

    @staticmethod
    def _faces(data):
        if data[:2] != b"MZ":
            raise ValueError("not a font file")
        ne = struct.unpack_from("<I", data, 0x3C)[0]
        if data[ne:ne + 2] != b"NE":
            raise ValueError("not a font file")
        table = ne + struct.unpack_from("<H", data, ne + 0x24)[0]
        shift = struct.unpack_from("<H", data, table)[0]
        pos = table + 2
        while True:
            type_id, count = struct.unpack_from("<HH", data, pos)
            pos += 8
            if type_id == 0:
                return
            for _ in range(count):
                offset, length = struct.unpack_from("<HH", data, pos)
                pos += 12
                if type_id == 0x8008:
                    yield data[offset << shift:(offset + length) << shift]

    def width(self, text):
        """The text's width in pixels, in code page 1252 as the launcher shows it."""
        total = 0
        for byte in text.encode("cp1252"):
            index = byte if self.first <= byte < self.first + len(self.widths) else self.default
            total += self.widths[index - self.first]
        return total


def mul_div(value, numerator, denominator):
    """MulDiv of positive numbers: rounded to the nearest, halves up."""
    return (value * numerator * 2 + denominator) // (denominator * 2)


def controls(path=DIALOGS):
    """The controls of the resource script whose text is a disc's text: (text key, where,
    is_button, prefix, width and height in dialog units)."""
    found = []
    dialog = None
    with open(path, encoding="ascii") as f:
        for line in f:
            start = re.match(r"(IDD_\w+)\s+DIALOG", line)
            if start:
                dialog = start.group(1)
            control = re.match(r"\s*CONTROL\s+DISC_RC_(\w+)\s*,\s*[^,]+,\s*(0x[0-9A-Fa-f]+)\s*,\s*"
                               r"(0x[0-9A-Fa-f]+)\s*,\s*\d+\s*,\s*\d+\s*,\s*(\d+)\s*,\s*(\d+)", line)
            if not control:
                continue
            name, cls, style, width, height = control.groups()
            cls, style = int(cls, 16), int(style, 16)
            if cls == STATIC and style & SS_TYPE_MASK == SS_OWNERDRAW:
                continue  # the title picture's place draws no text
            is_button = cls == BUTTON
            prefix = is_button or not style & SS_NOPREFIX
            found.append((name.lower(), DIALOG_NAMES.get(dialog, dialog), is_button, prefix,
                          int(width), int(height)))
    return found


def shown(text, prefix):
    """What a control shows of its text where "&" marks the next letter (prefix): "&&"
    shows one "&", a single "&" nothing."""
    return re.sub(r"&(.)", r"\1", text) if prefix else text


def faults(texts, font, dialog_controls):
    """(key, message) for each of the texts ({key: text, a line break as "\\n"}) that its
    control in dialog_controls (controls()) would cut or wrap."""
    found = []
    for key, where, is_button, prefix, width, height in dialog_controls:
        if key not in texts:
            continue
        # The build writes a "&" of these texts as "&&": the control shows it as it stands.
        prefix = prefix and key not in keys.RESOURCE_PREFIX_TEXTS
        room = mul_div(width, font.base_x, 4)
        if is_button:
            room -= 2 * BUTTON_MARGIN
        rows = mul_div(height, font.height, 8) // font.height
        lines = texts[key].split("\n")
        if not is_button and len(lines) > rows:
            found.append((key, "has %d lines, more than the %d of its control in %s" % (
                len(lines), rows, where)))
        for line in lines:
            measured = font.width(shown(line, prefix))
            if measured > room:
                found.append((key, "%r is %d pixels wide in %s, wider than the %d of its control "
                                   "in %s, which would cut it" % (line, measured, FONT_NAME, room, where)))
    return found
