#!/usr/bin/env python3
"""The instruction audit: nothing beyond the 486 in a program of the disc.

Usage: check-instructions.py PROGRAM... [--unpack SETUP [--holds NAME]...]...

Disassembles every code section of each PROGRAM with i686-w64-mingw32-objdump and holds
each instruction against what a 486 runs (pecode.ON_486: the 8086 to the 486, x87
included; CPUID only after its function tested for it). Every other instruction is named
with its count and, where known, the processor that brought it. --unpack does the same for
every program file inside SETUP (unpacked with 7z), and inside each NSIS setup or
uninstaller found there, named "OUTER > INNER"; the --holds after it name all the program
files it must find there, one each, no more and no fewer. Exit code 1 when any file holds an
instruction beyond the 486 or none at all, or a setup does not hold what --holds says.
"""
import os
import struct
import subprocess
import sys
import tempfile
from collections import Counter

import pecode  # cpu486/, on PYTHONPATH (the test tree sets it)
import peimage


def audit(path, shown):
    listing = pecode.instructions(path)
    if not any(i.mnemonic != '(bad)' for i in listing):
        # No code, or bytes objdump cannot read as code: nothing was checked, no pass.
        print('%s: no instruction decoded' % shown)
        return False
    beyond = Counter((i.mnemonic, cpu) for i, cpu in pecode.beyond_486(listing))
    if not beyond:
        print('%s: %d instructions, none beyond the 486' % (shown, len(listing)))
        return True
    print('%s: %d instructions, %d beyond the 486:' % (shown, len(listing), sum(beyond.values())))
    for (mnemonic, cpu), count in sorted(beyond.items()):
        print('    %-10s %4d  (%s)' % (mnemonic, count, 'from the %s on' % cpu if cpu else 'not on a 486'))
    return False


def is_program_file(path):
    with open(path, 'rb') as f:
        head = f.read(4096)
    try:
        peimage.PeFile(head + b'\0' * 4096)
    except (ValueError, struct.error):
        return False
    return True


# The unpacked files' folder, removed when the process ends.
_unpacked = None


def unpack(setup, shown, found):
    """Adds (name, path) to found for every program file inside setup and, recursively,
    inside each NSIS archive among them; the files stay until the process ends."""
    global _unpacked
    if _unpacked is None:
        _unpacked = tempfile.TemporaryDirectory(prefix='audit-')
    folder = tempfile.mkdtemp(dir=_unpacked.name)
    # -tNsis: only an NSIS archive opens; 7z would take any other program file apart by
    # its sections.
    done = subprocess.run(['7z', 'x', '-tNsis', '-y', '-o' + folder, setup],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return False
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(top, name)
            if is_program_file(path):
                inner = shown + ' > ' + os.path.relpath(path, folder)
                found.append((inner, path))
                unpack(path, inner, found)
    return True


def main(argv):
    args = argv[1:]
    if not args or args[0] in ('-h', '--help'):
        print(__doc__.split('\n\n')[1])
        return 0 if args else 2
    ok = True
    while args:
        arg = args.pop(0)
        if arg != '--unpack':
            ok &= audit(arg, arg)
            continue
        setup = args.pop(0)
        wanted = None
        while args and args[0] == '--holds':
            wanted = (wanted or set()) | {args[1]}
            del args[:2]
        found = []
        name = os.path.basename(setup)
        if not unpack(setup, name, found) or not found:
            print('%s: 7z found no program file in it' % setup)
            ok = False
        names = {shown[len(name) + 3:] for shown, _ in found}
        if wanted is not None and names != wanted:
            for missing in sorted(wanted - names):
                print('%s: does not hold %s' % (name, missing))
            for extra in sorted(names - wanted):
                print('%s: holds %s, which it should not' % (name, extra))
            ok = False
        for shown, path in found:
            ok &= audit(path, shown)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
