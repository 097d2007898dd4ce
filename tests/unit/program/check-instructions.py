#!/usr/bin/env python3
"""The instruction audit: nothing beyond the 486 in a program of the disc.

Usage: check-instructions.py [--unpack SETUP]... PROGRAM...

Disassembles every code section of each PROGRAM, and of every program file inside each
SETUP (unpacked with 7z: its plug-ins, the game and the uninstaller it writes), with
i686-w64-mingw32-objdump, and names each instruction that a 486 does not run with its count
and the first processor that has it (the Pentium's CPUID and RDTSC, the Pentium Pro's
CMOVcc, FCMOVcc and FCOMI, MMX, SSE and the rest). Exit code 1 when any file holds one, or
when a setup holds no program file at all (7z could not read it).
"""
import os
import struct
import subprocess
import sys
import tempfile
from collections import Counter

import pecode  # cpu486/, on PYTHONPATH (the test tree sets it)


def audit(path, shown):
    listing = pecode.instructions(path)
    beyond = Counter((i.mnemonic, i.beyond_486()) for i in listing if i.beyond_486())
    if not beyond:
        print('%s: %d instructions, none beyond the 486' % (shown, len(listing)))
        return True
    print('%s: %d instructions, %d beyond the 486:' % (shown, len(listing), sum(beyond.values())))
    for (mnemonic, cpu), count in sorted(beyond.items()):
        print('    %-10s %4d  (from the %s on)' % (mnemonic, count, cpu))
    return False


def program_files(folder):
    for top, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(top, name)
            with open(path, 'rb') as f:
                head = f.read(4096)
            try:
                pecode.PeFile(head + b'\0' * 4096)
            except (ValueError, struct.error):
                continue
            yield path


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
        with tempfile.TemporaryDirectory() as folder:
            done = subprocess.run(['7z', 'x', '-y', '-o' + folder, setup], capture_output=True, text=True)
            found = list(program_files(folder)) if done.returncode == 0 else []
            if not found:
                print('%s: 7z found no program file in it (exit code %d)' % (setup, done.returncode))
                ok = False
            for path in found:
                ok &= audit(path, '%s > %s' % (os.path.basename(setup), os.path.relpath(path, folder)))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv))
