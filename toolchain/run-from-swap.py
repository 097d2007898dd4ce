#!/usr/bin/env python3
"""Writes a copy of a PE file marked to run from the swap file.

Usage: run-from-swap.py SOURCE TARGET

The copy has IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP (0x0400) and IMAGE_FILE_NET_RUN_FROM_SWAP
(0x0800) set in its file header's Characteristics: when the program lies on removable media
or on the network, the system copies the whole image before it starts it, so that a disc
taken out or a share that drops while the program runs cannot leave pages that no longer
load. The GNU linker has no option for it; the build runs this on the linked file. The
header checksum, when the linker wrote one, is brought up to date (a file without one keeps
0). A file that has the bits already is copied as it is. Exit code 1: SOURCE is no PE32 file.
"""
import sys

import peimage  # cpu486/, on PYTHONPATH (the build sets it)


def main(argv):
    if len(argv) != 3:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    try:
        pe = peimage.PeFile.read(argv[1])
    except ValueError as error:
        print('run-from-swap: %s: %s' % (argv[1], error), file=sys.stderr)
        return 1
    pe.characteristics |= peimage.REMOVABLE_RUN_FROM_SWAP | peimage.NET_RUN_FROM_SWAP
    pe.refresh_checksum()
    pe.write(argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
