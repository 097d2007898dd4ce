#!/usr/bin/env python3
"""A copy of a program as a processor before the Pentium Pro runs it.

Usage: simulate-486.py SOURCE TARGET

Every instruction that a 486 does not run (as the instruction audit names them) begins
with UD2 (0F 0B) in the copy: executing it raises the invalid-opcode fault that such a
processor raises on it, under Wine on any host. Prints how many were replaced; a file
without any gives a copy equal to itself.
"""
import os
import sys

import pecode  # cpu486/, on PYTHONPATH (the test tree sets it)
import peimage


def main(argv):
    if len(argv) != 3:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    pe = peimage.PeFile.read(argv[1])
    count = 0
    for insn, _ in pecode.beyond_486(pecode.instructions(argv[1])):
        at = pe.offset_of(insn.address - pe.image_base) + insn.opcode_at
        pe.data[at:at + 2] = b'\x0f\x0b'
        count += 1
    pe.write(argv[2])
    print('%s: %d instructions made to fault' % (os.path.basename(argv[1]), count))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
