#!/usr/bin/env python3
"""The launcher's program file: what lets it run from the disc on every Windows from the first
Windows 95 on.

Usage: check-program-file.py PROGRAM

PROGRAM must be PE32 for i386 and a GUI program, linked with time stamp 0 (two builds give
the same bytes), and marked to run from the swap file from removable media and from the
network (0x0400 and 0x0800 in the file header), so that a disc taken out while it runs
cannot fault its pages in; its header checksum must be right (or 0, none). It may import
only DLLs that every Windows from the first Windows 95 on has, so that it runs with no other
file beside it. Prints each imported DLL and each fault; exit code 1 on any fault.
"""
import struct
import sys

import peimage  # cpu486/, on PYTHONPATH (the test tree sets it)

# shell32 is not among them: loading it costs every start (it is loaded at run time, only
# for a hand-over that Windows Vista and later want elevated). No C runtime DLL either: the
# first Windows 95 releases have none (the program has its own start-up and C functions,
# afx/AfxStartup.cpp and afx/AfxRuntime.cpp).
SYSTEM_DLLS = {'kernel32.dll', 'user32.dll', 'gdi32.dll', 'advapi32.dll'}
RUN_FROM_SWAP = peimage.REMOVABLE_RUN_FROM_SWAP | peimage.NET_RUN_FROM_SWAP


def faults(pe):
    found = []
    if pe.machine != peimage.MACHINE_I386:
        found.append('not i386 (machine 0x%x)' % pe.machine)
    if pe.subsystem != peimage.SUBSYSTEM_GUI:
        found.append('not the GUI subsystem (%d)' % pe.subsystem)
    if pe.timestamp != 0:
        found.append('link timestamp is 0x%x, not 0' % pe.timestamp)
    if pe.characteristics & RUN_FROM_SWAP != RUN_FROM_SWAP:
        found.append('not marked to run from swap (Characteristics 0x%x)' % pe.characteristics)
    if pe.stored_checksum not in (0, pe.checksum()):
        found.append('header checksum %08x, but the file sums to %08x'
                     % (pe.stored_checksum, pe.checksum()))
    dlls = pe.imported_dlls()
    if not dlls:
        found.append('no import table found')
    for dll in dlls:
        print('imports %s' % dll)
        if dll.lower() not in SYSTEM_DLLS:
            found.append('imports %s, not a system DLL' % dll)
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    try:
        found = faults(peimage.PeFile.read(argv[1]))
    except (ValueError, struct.error) as error:   # no PE32 file, or one cut short
        found = [str(error)]
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
