#!/usr/bin/python3
"""The names a disc image shows about itself, against the values its settings should give:

    check_version.py IMAGE --expect NAME=VALUE...

Reads the image's volume descriptors (ISO 9660's primary one in sector 16 and Joliet's
supplementary one) and the version information of INSTALL.EXE on it and of the game's
program inside SETUP.EXE (7-Zip unpacks it). NAME is one of

  label, publisher, application, date           the primary descriptor's fields (date:
                                                YYYYMMDDhhmmss of its creation, UTC)
  joliet_volume, joliet_publisher, joliet_application   Joliet's, in full
  launcher.<entry>, game.<entry>                a text entry of the version information
                                                (ProductName, FileDescription, ...), or
                                                "version", the fixed part's a.b.c.d
  game_program                                  the program's name inside SETUP.EXE

Fails, naming each, when a value is not the expected one.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_names  # noqa: E402  (7-Zip's view of an NSIS program's files)

SECTOR = 2048


def volume_fields(image):
    """{name: value} of the primary and the Joliet volume descriptors."""
    fields = {}
    with open(image, "rb") as f:
        data = f.read(64 * SECTOR)
    for sector in range(16, 64):
        block = data[sector * SECTOR:(sector + 1) * SECTOR]
        if block[1:6] != b"CD001" or block[0] == 255:
            break
        if block[0] == 1:
            text = lambda at, size: block[at:at + size].decode("ascii").rstrip(" ")
            fields.update(label=text(40, 32), publisher=text(318, 128), application=text(574, 128),
                          date=text(813, 14))
        elif block[0] == 2 and block[88:91] in (b"%/@", b"%/C", b"%/E"):
            text = lambda at, size: block[at:at + size].decode("utf-16-be").rstrip(" ")
            fields.update(joliet_volume=text(40, 32), joliet_publisher=text(318, 128),
                          joliet_application=text(574, 128))
    return fields


def version_resource(pe):
    """The bytes of a PE file's first RT_VERSION resource, or None."""
    header = struct.unpack_from("<I", pe, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", pe, header + 6)
    optional = header + 24
    rva, size = struct.unpack_from("<II", pe, optional + 96 + 2 * 8)
    table = optional + optional_size

    def offset_of(address):
        for number in range(sections):
            vsize, vaddr, raw_size, raw = struct.unpack_from("<IIII", pe, table + 40 * number + 8)
            if vaddr <= address < vaddr + max(vsize, raw_size):
                return address - vaddr + raw
        raise ValueError("RVA 0x%x lies in no section" % address)

    if not rva or not size:
        return None
    root = offset_of(rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", pe, directory + 12)
        return [struct.unpack_from("<II", pe, directory + 16 + 8 * n) for n in range(named + ids)]

    for name, target in entries(root):
        if name == 16 and target & 0x80000000:
            level = root + (target & 0x7FFFFFFF)
            while True:
                _, target = entries(level)[0]
                if not target & 0x80000000:
                    break
                level = root + (target & 0x7FFFFFFF)
            data_rva, data_size = struct.unpack_from("<II", pe, root + target)
            start = offset_of(data_rva)
            return pe[start:start + data_size]
    return None


def version_values(block):
    """{entry: text} of VS_VERSIONINFO's string tables, and "version": the fixed part's
    file version as a.b.c.d."""
    values = {}

    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = block[value_at:value_at + value_size]
        child = (value_at + value_size + 3) & ~3
        children = []
        while child < end:
            children.append(node(child))
            child = (child + struct.unpack_from("<H", block, child)[0] + 3) & ~3
        return key, kind, value, children

    def walk(item):
        key, kind, value, children = item
        if key == "VS_VERSION_INFO":
            signature, _, ms, ls = struct.unpack_from("<IIII", value, 0)
            if signature == 0xFEEF04BD:
                values["version"] = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        elif kind == 1 and not children:
            values[key] = value.decode("utf-16-le").rstrip("\0")
        for child in children:
            walk(child)

    walk(node(0))
    return values


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("--expect", nargs="+", default=[], metavar="NAME=VALUE")
    args = parser.parse_args()
    got = volume_fields(args.image)
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(["7z", "x", "-y", "-o" + folder, args.image], capture_output=True, text=True)
        if result.returncode != 0:
            print("7-Zip cannot unpack %s: %s" % (args.image, result.stderr.strip()))
            return 1
        with open(os.path.join(folder, "INSTALL.EXE"), "rb") as f:
            launcher = version_resource(f.read())
        with open(os.path.join(folder, "SETUP.EXE"), "rb") as f:
            carried = check_names.nsis_files(f.read())
    if launcher:
        got.update(("launcher." + key, value) for key, value in version_values(launcher).items())
    # The game's program: the one file the setup carries under the name the settings give.
    expected = dict(item.split("=", 1) for item in args.expect)
    program = expected.get("game_program", "").lower()
    games = [(name, data) for name, data in carried if os.path.basename(name).lower() == program]
    if games:
        got["game_program"] = os.path.basename(games[0][0])
        game = version_resource(games[0][1])
        if game:
            got.update(("game." + key, value) for key, value in version_values(game).items())
    faults = 0
    for name, value in expected.items():
        if got.get(name) != value:
            print("%s is %r, not %r" % (name, got.get(name), value))
            faults += 1
        else:
            print("%s: %s" % (name, value))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
