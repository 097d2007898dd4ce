#!/usr/bin/env python3
"""The PE header writers and readers of the build (cpu486/peimage.py) on real files.

Usage: check-pe-headers.py WORK RUN_FROM_SWAP LINKED PROGRAM...

RUN_FROM_SWAP is toolchain/run-from-swap.py, LINKED the launcher as linked (before that
step), PROGRAM the program files of the build. Checks:
  - the header checksum of each PROGRAM, and of LINKED, as peimage computes it is the one
    osslsigncode computes, a second implementation;
  - run-from-swap.py writes a new file and leaves its input as it was: the copy
    differs only in the two bits and the checksum, whose new value osslsigncode agrees
    with; a file without a checksum keeps 0; run on its own output it changes nothing; a
    file that is no program gives exit code 1 and no output;
  - check-program-file.py passes the marked copy and names each fault of a changed copy.
Exit code 1 on any failure.
"""
import os
import re
import shutil
import struct
import subprocess
import sys

import peimage  # cpu486/, on PYTHONPATH (the test tree sets it)

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check-program-file.py')
failures = []


def expect(ok, what):
    print(('ok: ' if ok else 'FAIL: ') + what)
    if not ok:
        failures.append(what)


def osslsigncode_checksum(path):
    """The checksum that osslsigncode computes: its verify prints it before it finds no
    signature ("PE checksum" when the stored one is right, else "Calculated PE checksum")."""
    out = subprocess.run(['osslsigncode', 'verify', '-in', path], capture_output=True,
                         text=True).stdout
    m = re.search(r'^(?:Calculated )?PE checksum\s*:\s*([0-9A-Fa-f]{8})$', out, re.M)
    if not m:
        raise RuntimeError('osslsigncode printed no checksum for %s:\n%s' % (path, out))
    return int(m.group(1), 16)


def run(*argv):
    return subprocess.run([sys.executable] + list(argv), capture_output=True, text=True)


def changed(source, target, change):
    pe = peimage.PeFile.read(source)
    change(pe)
    pe.write(target)
    return target


def main(argv):
    if len(argv) < 4:
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    work, run_from_swap, linked, programs = argv[1], argv[2], argv[3], argv[4:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    for path in [linked] + programs:
        # osslsigncode leaves out an odd last byte, Windows counts it: even lengths only.
        if os.path.getsize(path) % 2 == 0:
            ours, theirs = peimage.PeFile.read(path).checksum(), osslsigncode_checksum(path)
            expect(ours == theirs, 'checksum %08x of %s, osslsigncode %08x'
                   % (ours, os.path.basename(path), theirs))

    # The run-from-swap step on the linked launcher.
    before = open(linked, 'rb').read()
    marked = os.path.join(work, 'marked.exe')
    done = run(run_from_swap, linked, marked)
    expect(done.returncode == 0, 'run-from-swap.py exits 0 (%s)' % done.stderr.strip())
    expect(open(linked, 'rb').read() == before, 'its input is left as it was')
    after = open(marked, 'rb').read()
    pe = peimage.PeFile(after)
    fields = {pe.nt + 22, pe.nt + 23} | set(range(pe.opt + 64, pe.opt + 68))
    others = [i for i in range(len(before)) if before[i] != after[i] and i not in fields]
    expect(len(after) == len(before) and not others,
           'the copy differs only in Characteristics and CheckSum (else at %s)' % others[:4])
    expect(pe.characteristics & 0x0C00 == 0x0C00 and
           pe.characteristics & ~0x0C00 == peimage.PeFile(before).characteristics & ~0x0C00,
           'the copy has both run-from-swap bits and its other characteristics (0x%x)'
           % pe.characteristics)
    expect(pe.stored_checksum == osslsigncode_checksum(marked),
           'the copy\'s checksum %08x is the one osslsigncode computes' % pe.stored_checksum)
    again = os.path.join(work, 'again.exe')
    run(run_from_swap, marked, again)
    expect(open(again, 'rb').read() == after, 'marking the marked copy changes nothing')
    unsummed = changed(linked, os.path.join(work, 'unsummed.exe'),
                       lambda p: struct.pack_into('<I', p.data, p.opt + 64, 0))
    run(run_from_swap, unsummed, os.path.join(work, 'unsummed-marked.exe'))
    expect(peimage.PeFile.read(os.path.join(work, 'unsummed-marked.exe')).stored_checksum == 0,
           'a file without a checksum keeps 0')
    text = os.path.join(work, 'text.exe')
    with open(text, 'w') as f:
        f.write('MZ but no more\n' * 8)
    done = run(run_from_swap, text, os.path.join(work, 'text-marked.exe'))
    expect(done.returncode == 1 and not os.path.exists(os.path.join(work, 'text-marked.exe')),
           'a file that is no program: exit code 1 (%d), no output' % done.returncode)

    # The program-file check: the marked copy passes, each changed copy fails on its fault.
    def subsystem(p, value):
        struct.pack_into('<H', p.data, p.opt + 68, value)

    def checksum(p, value):
        struct.pack_into('<I', p.data, p.opt + 64, value)

    def unmark(p):
        p.characteristics &= ~0x0800
        p.refresh_checksum()

    def console(p):
        subsystem(p, 3)
        p.refresh_checksum()

    def timestamp(p):
        struct.pack_into('<I', p.data, p.nt + 8, 0x12345678)
        p.refresh_checksum()

    def import_shell32(p):
        # The first imported DLL's name, overwritten in place by one of the same length.
        name = p.imported_dlls()[0]
        at = p.offset_of(struct.unpack_from('<I', p.data, p.offset_of(p.directory(1)[0]) + 12)[0])
        p.data[at:at + len(name)] = b'SHELL32.dll'.ljust(len(name), b'\0')
        p.refresh_checksum()

    cases = [
        ('as marked', lambda p: None, 0, None),
        ('without a checksum', lambda p: checksum(p, 0), 0, None),
        ('without the network bit', unmark, 1, 'not marked to run from swap'),
        ('a checksum one off', lambda p: checksum(p, p.stored_checksum + 1), 1, 'header checksum'),
        ('the console subsystem', console, 1, 'not the GUI subsystem'),
        ('a link time', timestamp, 1, 'link timestamp'),
        ('importing another DLL', import_shell32, 1, 'not a system DLL'),
    ]
    for name, change, status, fault in cases:
        copy = changed(marked, os.path.join(work, 'case.exe'), change)
        done = run(CHECK, copy)
        expect(done.returncode == status and (fault is None or fault in done.stdout),
               'program check, %s: exit code %d%s' % (name, done.returncode,
                                                      '' if fault is None else ', names "%s"' % fault))
    done = run(CHECK, text)
    expect(done.returncode == 1, 'program check, a file that is no program: exit code 1')

    shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
