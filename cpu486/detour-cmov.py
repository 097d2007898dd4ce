#!/usr/bin/env python3
"""Rewrites every CMOVcc of a 32-bit PE program or DLL into code that a 486 runs.

Usage: detour-cmov.py SOURCE TARGET

NSIS's setup stubs and plug-ins come prebuilt for the Pentium Pro, and their source is not
at hand: a 486, Pentium, K5, K6 or WinChip faults on their CMOVcc. Each CMOVcc, with the
instructions next to it that make five bytes, moves to a detour in the free room after the
code section's end (inside its last page, so no address of the program changes):

    cmovCC src, reg           ->  jmp detour     detour:  jNOTCC 1f
    <next instructions>                                   mov src, reg
                                                     1:   <next instructions>
                                                          jmp back

Relative branches among the moved instructions are re-encoded for their new place. A group
is only moved when nothing can jump into its middle: no direct branch aims there, and no
four bytes anywhere in the file (tables of jumps or of functions, immediates, relocated or
not) hold the address of an instruction inside it; nor may it hold a base relocation. The
first group that cannot be moved stops the rewrite with a message, so a file is either free
of CMOVcc or not written at all.
"""
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pecode  # noqa: E402

JUMP_SIZE = 5


class CannotDetour(Exception):
    pass


def align(value, to):
    return (value + to - 1) & ~(to - 1)


def code_addresses_in_data(pe, low, high):
    """Every value in [low, high) that four bytes of a section hold, at any offset."""
    found = set()
    for s in pe.sections:
        body = bytes(pe.data[s.raw_ptr:s.raw_ptr + s.raw_size])
        for k in range(len(body) - 3):
            value, = struct.unpack_from('<I', body, k)
            if low <= value < high:
                found.add(value)
    return found


def exported_addresses(pe):
    rva, size = pe.directory(0)
    if not size:
        return set()
    at = pe.offset_of(rva)
    count, = struct.unpack_from('<I', pe.data, at + 20)
    functions, = struct.unpack_from('<I', pe.data, at + 28)
    table = pe.offset_of(functions)
    return {pe.image_base + struct.unpack_from('<I', pe.data, table + 4 * i)[0] for i in range(count)}


def is_cmov(insn):
    raw = insn.raw[insn.opcode_at:]
    return insn.mnemonic.startswith('cmov') and raw[0] == 0x0F and raw[1] & 0xF0 == 0x40


def relative_target(insn):
    """(kind, target) of a relative branch: kind 'jmp', 'call' or the jcc's condition."""
    r, a = insn.raw, insn.address
    if r[0] == 0xEB:
        return 'jmp', a + 2 + struct.unpack('<b', r[1:2])[0]
    if r[0] == 0xE9:
        return 'jmp', a + 5 + struct.unpack('<i', r[1:5])[0]
    if r[0] == 0xE8:
        return 'call', a + 5 + struct.unpack('<i', r[1:5])[0]
    if r[0] & 0xF0 == 0x70:
        return r[0] & 0x0F, a + 2 + struct.unpack('<b', r[1:2])[0]
    if r[0] == 0x0F and r[1] & 0xF0 == 0x80:
        return r[1] & 0x0F, a + 6 + struct.unpack('<i', r[2:6])[0]
    if r[0] in (0xE0, 0xE1, 0xE2, 0xE3):
        raise CannotDetour('a loop or jecxz at 0x%x cannot move' % a)
    if insn.opcode_at and (r[insn.opcode_at] in (0xE8, 0xE9, 0xEB) or r[insn.opcode_at] & 0xF0 == 0x70):
        raise CannotDetour('a prefixed branch at 0x%x is not handled' % a)
    return None


def rel32(at, target):
    return struct.pack('<i', target - at)


def encode_moved(insn, at):
    """The bytes of insn when it runs at address at instead of its own."""
    if is_cmov(insn):
        k = insn.opcode_at
        condition = insn.raw[k + 1] & 0x0F
        # mov takes the same prefixes, ModRM, SIB and displacement; 8B is mov r/m -> reg.
        move = insn.raw[:k] + b'\x8b' + insn.raw[k + 2:]
        return bytes([0x70 | (condition ^ 1), len(move)]) + move
    branch = relative_target(insn)
    if branch is None:
        if insn.mnemonic == '(bad)':
            raise CannotDetour('undecodable bytes at 0x%x' % insn.address)
        return insn.raw
    kind, target = branch
    if kind == 'jmp':
        return b'\xe9' + rel32(at + 5, target)
    if kind == 'call':
        return b'\xe8' + rel32(at + 5, target)
    return bytes([0x0F, 0x80 | kind]) + rel32(at + 6, target)


def choose_group(listing, i, entries, relocations):
    """The run of instructions around listing[i] (a CMOVcc) that moves: the CMOVcc and those
    after it, or else those before it and the CMOVcc, at least five bytes, with no way in
    but its first instruction and no base relocation."""
    def movable(group):
        first, end = group[0].address, group[-1].address + len(group[-1].raw)
        if end - first < JUMP_SIZE:
            return False
        if any(g.address in entries for g in group[1:]):
            return False
        if any(first - 4 < r < end for r in relocations):
            return False
        return True

    for forward in (True, False):
        group = [listing[i]]
        j = i
        while group[-1].address + len(group[-1].raw) - group[0].address < JUMP_SIZE:
            j += 1 if forward else -1
            if not 0 <= j < len(listing):
                break
            if forward and listing[j].address == group[-1].address + len(group[-1].raw):
                group.append(listing[j])
            elif not forward and listing[j].address + len(listing[j].raw) == group[0].address:
                group.insert(0, listing[j])
            else:
                break
        if movable(group):
            return group
    raise CannotDetour('the CMOVcc at 0x%x (%s) has no five bytes around it that can move'
                       % (listing[i].address, listing[i].function))


def rewrite(source, target):
    pe = pecode.PeFile(open(source, 'rb').read())
    listing = pecode.instructions(source)
    sites = [n for n, insn in enumerate(listing) if is_cmov(insn)]
    others = [insn for insn in listing if insn.beyond_486() and not is_cmov(insn)]
    if others:
        raise CannotDetour('instructions beyond the 486 other than CMOVcc: ' + ', '.join(
            '%s at 0x%x' % (o.mnemonic, o.address) for o in others[:5]))
    if not sites:
        open(target, 'wb').write(pe.data)
        return 0, 0
    text = pe.section_of(listing[sites[0]].address - pe.image_base)
    if any(pe.section_of(listing[n].address - pe.image_base) is not text for n in sites):
        raise CannotDetour('CMOVcc in more than one code section')
    low, high = pe.image_base + text.rva, pe.image_base + text.rva + text.vsize
    entries = code_addresses_in_data(pe, low, high) | exported_addresses(pe)
    entries.add(pe.image_base + pe.entry)
    for insn in listing:
        if insn.mnemonic.startswith(('j', 'call', 'loop')) and not insn.operands.startswith('*'):
            m = re.match(r'(?:0x)?([0-9a-f]+)\b', insn.operands)
            if m:
                entries.add(int(m.group(1), 16))
    relocations = {pe.image_base + r for r in pe.relocations()}

    groups, taken = [], set()
    for n in sites:
        if listing[n].address in taken:
            continue
        group = choose_group(listing, n, entries, relocations)
        if any(g.address in taken for g in group):
            raise CannotDetour('two CMOVcc at 0x%x share their bytes' % listing[n].address)
        taken.update(g.address for g in group)
        groups.append(group)

    start = align(high, 16)
    room_end = pe.image_base + min([s.rva for s in pe.sections if s.rva > text.rva] +
                                   [text.rva + align(text.vsize, pe.section_align)])
    code = bytearray()
    patches = []
    for group in groups:
        at = start + len(code)
        for insn in group:
            code += encode_moved(insn, start + len(code))
        end = group[-1].address + len(group[-1].raw)
        code += b'\xe9' + rel32(start + len(code) + 5, end)
        first = group[0].address
        patches.append((first, b'\xe9' + rel32(first + 5, at) + b'\xcc' * (end - first - 5)))
    if start + len(code) > room_end:
        raise CannotDetour('the detours (%d bytes) do not fit in the %d bytes after the code'
                           % (len(code), room_end - start))

    for address, patch in patches:
        at = pe.offset_of(address - pe.image_base)
        pe.data[at:at + len(patch)] = patch
    grow_code_section(pe, text, start - pe.image_base - text.rva, bytes(code))
    open(target, 'wb').write(pe.data)
    return len(sites), len(code)


def grow_code_section(pe, text, offset, code):
    """Puts code at offset into the section, growing its bytes in the file: the sections
    after it move down in the file by whole file alignments, their addresses stay."""
    for index in (4, 6):
        if pe.directory(index)[1]:
            raise CannotDetour('a file with a signature or debug directory is not handled')
    new_vsize = offset + len(code)
    new_raw = max(text.raw_size, align(new_vsize, pe.file_align))
    delta = new_raw - text.raw_size
    old_end = text.raw_ptr + text.raw_size
    pe.data[old_end:old_end] = b'\0' * delta
    at = text.raw_ptr + offset
    pe.data[at:at + len(code)] = code
    for s in pe.sections:
        if s is not text and s.raw_ptr >= old_end:
            struct.pack_into('<I', pe.data, s.header_offset + 20, s.raw_ptr + delta)
    symbols, = struct.unpack_from('<I', pe.data, pe.nt + 12)   # a COFF symbol table, unstripped
    if symbols >= old_end:
        struct.pack_into('<I', pe.data, pe.nt + 12, symbols + delta)
    struct.pack_into('<II', pe.data, text.header_offset + 8, new_vsize, text.rva)
    struct.pack_into('<I', pe.data, text.header_offset + 16, new_raw)
    size_of_code, = struct.unpack_from('<I', pe.data, pe.opt + 4)
    struct.pack_into('<I', pe.data, pe.opt + 4, size_of_code + delta)
    if struct.unpack_from('<I', pe.data, pe.opt + 64)[0]:
        struct.pack_into('<I', pe.data, pe.opt + 64, pecode.PeFile(pe.data).checksum())


def main(argv):
    if len(argv) != 3 or argv[1] in ('-h', '--help'):
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 0 if len(argv) == 2 else 2
    try:
        count, size = rewrite(argv[1], argv[2])
    except (CannotDetour, ValueError) as error:
        print('detour-cmov: %s: %s' % (argv[1], error), file=sys.stderr)
        return 1
    # What was made is checked as the audit does: nothing beyond the 486 is left.
    left = [i for i in pecode.instructions(argv[2]) if i.beyond_486()]
    if left:
        os.remove(argv[2])
        print('detour-cmov: %s: still holds %s at 0x%x' % (argv[1], left[0].mnemonic, left[0].address),
              file=sys.stderr)
        return 1
    print('%s: %d CMOVcc detoured (%d bytes)' % (os.path.basename(argv[1]), count, size))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
