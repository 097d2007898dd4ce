#!/usr/bin/python3
"""Reads a disc's settings file, checks every value and writes what the build makes of it.

    DiscSettings.py SETTINGS OUTPUT_FOLDER

The settings file is UTF-8 text of "key = value" lines; a line whose first character other
than blanks is ";" is a comment, blank lines are ignored. A bad settings file stops with one
line per fault, "<file>:<line>: <key>: <what is wrong>" (line 0: a key that is missing), and
exit code 1, before anything is written. Otherwise OUTPUT_FOLDER receives:

  DiscSettings.h     the launcher's and the demo programs' values, as C string macros
  DiscResources.h    the resource script's strings and file names
  INSTALL.manifest   the launcher's manifest, with the disc's assembly name
  DiscSettings.nsh   the setup program's defines and the macros that install its files
  DiscSettings.cmake the build's values (label, image name, pictures, the game's files)
  DiscSettings.env   the scripts' values, for bash's "source"
  AUTORUN.INF, README.TXT   the disc's two text files (code page 1252, CRLF)
  art/               the pictures the settings file leaves out, lettered with the game's
                     names by res/art/make_art.py

Texts go to the player's Windows in code page 1252 (the launcher and the setup are ANSI
programs), so every text must be representable there.

The work is done in settings/: read.py reads the file, check.py checks its values (the keys
and their defaults in keys.py), model.py makes the one model of the disc from them, and
emit.py writes every generated file from that model; art.py has the art generator make the
pictures the file does not name.
"""
import os
import sys

# The modules beside this script stay as they are in the source tree: no compiled copies.
sys.dont_write_bytecode = True
from settings import art, check, emit, keys, model, read  # noqa: E402


def main(argv):
    if len(argv) != 3:
        print("usage: DiscSettings.py SETTINGS OUTPUT_FOLDER", file=sys.stderr)
        return 2
    path, output = argv[1], argv[2]
    settings, faults = read.parse(path)
    outputs, generated = {}, []
    if not faults:
        try:
            values = check.resolve(path, settings)
            generated = art.place(values, os.path.abspath(output))
            disc = model.Disc(values)
            outputs = emit.outputs(disc, os.path.abspath(output))
        except check.Fault as fault:
            line = settings.get(fault.key, (0,))[0]
            text = fault.text
            if line == 0 and fault.key in keys.DERIVED:
                text += " (made from %s)" % keys.DERIVED[fault.key]
            faults.append((line, fault.key, text))
    for line, key, text in faults:
        print("%s:%d: %s: %s" % (path, line, key, text), file=sys.stderr)
    if faults:
        return 1
    os.makedirs(output, exist_ok=True)
    for name, data in outputs.items():
        target = os.path.join(output, name)
        # Unchanged files keep their time: nothing that depends on them is made again.
        try:
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(target, "wb") as f:
            f.write(data)
    if generated:
        failure = art.make(disc.game, disc.publisher, os.path.abspath(output))
        if failure:
            print("%s:0: %s: %s" % (path, generated[0], failure), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
