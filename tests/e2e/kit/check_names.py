#!/usr/bin/python3
"""Which names stand in which files of a disc image:

    check_names.py IMAGE --without NAME... [--with NAME...]

Reads the image's own bytes (its volume descriptors), every file in it (xorriso), and of
each program built by NSIS its decompressed data (its texts and files are LZMA-compressed,
which a plain search would not see) and the files it carries (7-Zip), the uninstaller it
writes among them, read the same way. A name counts in code page 1252 and in UTF-16, in any case. Fails when
a name of --without stands anywhere, or a name of --with stands nowhere; prints where each
was found. A file that holds NSIS's signature but cannot be read fails the check as well:
the names in it would go unseen.
"""
import argparse
import lzma
import os
import struct
import subprocess
import sys
import tempfile

NSIS_SIGNATURE = b"\xef\xbe\xad\xdeNullsoftInst"


class Unreadable(Exception):
    """A file that holds NSIS's signature but whose data this check cannot read: its names
    would go unseen, so the check fails instead."""


def nsis_data(data):
    """The decompressed data of an NSIS-built program (solid LZMA), or None for a file that
    does not hold NSIS's signature. Raises Unreadable for one that holds it but cannot be
    read."""
    at = data.find(NSIS_SIGNATURE)
    if at < 0:
        return None
    # The first header begins on a 512-byte boundary, its signature 4 bytes into it.
    while at >= 0 and (at < 4 or (at - 4) % 512 != 0):
        at = data.find(NSIS_SIGNATURE, at + 1)
    if at < 0:
        raise Unreadable("holds NSIS's signature, but at no place where a first header begins")
    body = data[at + 24:]
    if len(body) < 6 or body[0] >= 9 * 5 * 5:
        raise Unreadable("holds an NSIS header whose data is not solid LZMA")
    props = body[0]
    pb, rest = divmod(props, 45)
    lp, lc = divmod(rest, 9)
    dict_size = struct.unpack_from("<I", body, 1)[0]
    decompressor = lzma.LZMADecompressor(format=lzma.FORMAT_RAW, filters=[
        {"id": lzma.FILTER_LZMA1, "dict_size": dict_size, "lc": lc, "lp": lp, "pb": pb}])
    try:
        inner = decompressor.decompress(body[5:])
    except lzma.LZMAError as e:
        raise Unreadable("holds an NSIS header whose data does not decompress: %s" % e)
    if not inner:
        raise Unreadable("holds an NSIS header whose data decompresses to nothing")
    return inner


def nsis_files(data):
    """[(name, bytes)] of the files an NSIS program carries, the uninstaller it writes
    among them, as 7-Zip unpacks them."""
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, "program.exe")
        with open(program, "wb") as f:
            f.write(data)
        out = os.path.join(folder, "out")
        result = subprocess.run(["7z", "x", "-y", "-o" + out, program], capture_output=True,
                                text=True, errors="replace")
        if result.returncode != 0:
            said = (result.stderr + result.stdout).strip().splitlines() or ["exit %d" % result.returncode]
            raise Unreadable("is an NSIS program whose files 7-Zip cannot unpack: %s" % said[0])
        return list(files_in(out))


def files_in(folder):
    for here, _, files in os.walk(folder):
        for name in sorted(files):
            path = os.path.join(here, name)
            with open(path, "rb") as f:
                yield os.path.relpath(path, folder), f.read()


def forms(name):
    lower = name.lower()
    return [lower.encode("cp1252"), lower.encode("utf-16-le")]


def texts_of(label, data, depth=0):
    """(where, bytes) of the data and of what an NSIS program inside it carries."""
    yield label, data
    try:
        inner = nsis_data(data)
        carried = nsis_files(data) if inner is not None and depth < 3 else []
    except Unreadable as e:
        raise Unreadable("%s %s" % (label, e))
    if inner is not None and depth < 3:
        yield label + " (its compressed data)", inner
        for name, content in carried:
            yield from texts_of("%s, which carries %s" % (label, name), content, depth + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("--without", nargs="+", default=[])
    parser.add_argument("--with", dest="wanted", nargs="*", default=[])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run(["xorriso", "-osirrox", "on", "-indev", args.image,
                                 "-extract", "/", folder], capture_output=True, text=True)
        if result.returncode != 0:
            print(result.stderr)
            return 1
        with open(args.image, "rb") as f:
            texts = [("the image", f.read())]
        try:
            texts += [text for label, data in files_in(folder) for text in texts_of(label, data)]
        except Unreadable as e:
            print(e)
            return 1

    where = {}
    for name in args.without + args.wanted:
        where[name] = [label for label, data in texts
                       if any(form in data.lower() for form in forms(name))]
    faults = 0
    for name in args.without:
        for label in where[name]:
            print("%s stands in %s" % (name, label))
            faults += 1
    for name in args.wanted:
        if not where[name]:
            print("%s stands nowhere on the disc" % name)
            faults += 1
        else:
            print("%s found in %s" % (name, "; ".join(where[name])))
    print("%d files and compressed parts read" % len(texts))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
