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
not) hold the address of an instruction inside it; nor may it hold a base relocation. A group
holds no CALL (the return address it pushes would be the detour's, which no unwind table
covers) nor anything else whose effect depends on its own address, and it grows no further
than an unconditional jump or a return and the alignment filler after it (NOPs and their
LEA and MOV forms): what follows is reached from elsewhere, maybe through an address
computed at run time. The free room after the detours is INT3. Each
CMOVcc that cannot move is named, and then nothing is written: a file is either free of
CMOVcc or not written at all.

Exit codes: 0 written; 1 this file cannot be detoured (nothing written); 2 wrong usage;
3 the tool failed (objdump missing, a file unreadable, a fault of the tool's own).
"""
import os
import re
import struct
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pecode  # noqa: E402
import peimage  # noqa: E402

JUMP_SIZE = 5
CANNOT_DETOUR, TOOL_FAILED = 1, 3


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


def pushes_own_address(insn):
    """Whether insn leaves its own address behind: a call's return address, or an
    interrupt's, which a handler may read."""
    return insn.mnemonic.startswith(('call', 'lcall', 'int', 'into', 'icebp'))


def ends_flow(insn):
    """Whether the instruction after insn is reached only from elsewhere."""
    return insn.mnemonic.startswith(('jmp', 'ljmp', 'ret', 'lret', 'iret'))


_SAME_REGISTER = re.compile(r'^(?:0x0)?\((%e[a-z]{2})(?:,%eiz,1)?\),\1$|^(%e[a-z]{2}),\2$')


def is_filler(insn):
    """Whether insn is one of the instructions that do nothing which compilers and
    assemblers put after a jump or return to align the next function or loop."""
    if insn.mnemonic in ('nop', 'int3') or (insn.mnemonic, insn.operands) == ('xchg', '%ax,%ax'):
        return True
    return insn.mnemonic in ('lea', 'mov') and bool(_SAME_REGISTER.match(insn.operands))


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
    after it up to an unconditional jump or return (and the alignment filler after that), or
    else those before it (after the last such one) and the CMOVcc, at least five bytes, with no way in but its first instruction,
    no base relocation and nothing that pushes its own address."""
    def why_not(group):
        first, end = group[0].address, group[-1].address + len(group[-1].raw)
        if end - first < JUMP_SIZE:
            return 'fewer than five bytes before the flow ends'
        if any(pushes_own_address(g) for g in group):
            return 'a call or interrupt among them'
        if any(g.address in entries for g in group[1:]):
            return 'a way into their middle'
        if any(first - 4 < r < end for r in relocations):
            return 'a base relocation in them'
        return None

    reasons = []
    for forward in (True, False):
        group = [listing[i]]
        j = i
        while group[-1].address + len(group[-1].raw) - group[0].address < JUMP_SIZE:
            j += 1 if forward else -1
            if not 0 <= j < len(listing):
                break
            # Past a jump or return only the alignment filler after it: the instructions
            # that do nothing, up to the next function or loop, which no flow reaches but
            # a branch into the group, which movable() rules out.
            after_end = any(ends_flow(g) for g in group)
            if forward and (not after_end or is_filler(listing[j])) and \
                    listing[j].address == group[-1].address + len(group[-1].raw):
                group.append(listing[j])
            elif not forward and not ends_flow(listing[j]) and \
                    listing[j].address + len(listing[j].raw) == group[0].address:
                group.insert(0, listing[j])
            else:
                break
        why = why_not(group)
        if why is None:
            return group
        reasons.append(('after it: ' if forward else 'before it: ') + why)
    raise CannotDetour('the CMOVcc at 0x%x (%s) has no five bytes around it that can move (%s)'
                       % (listing[i].address, listing[i].function, '; '.join(reasons)))


def rewrite(source, target):
    pe = peimage.PeFile.read(source)
    listing = pecode.instructions(source)
    sites = [n for n, insn in enumerate(listing) if is_cmov(insn)]
    others = [insn for insn, _ in pecode.beyond_486(listing) if not is_cmov(insn)]
    if not sites and not others:
        pe.write(target)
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

    groups, taken, refusals = [], set(), []
    for n in sites:
        if listing[n].address in taken:
            continue
        try:
            group = choose_group(listing, n, entries, relocations)
        except CannotDetour as refusal:
            refusals.append(str(refusal))
            continue
        if any(g.address in taken for g in group):
            refusals.append('two CMOVcc at 0x%x share their bytes' % listing[n].address)
            continue
        taken.update(g.address for g in group)
        groups.append(group)
    if others:
        refusals.append('instructions beyond the 486 other than CMOVcc: ' + ', '.join(
            '%s at 0x%x' % (o.mnemonic, o.address) for o in others[:5]))
    if refusals:
        raise CannotDetour('\n    '.join(refusals))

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
    grow_code_section(pe, text, high - pe.image_base - text.rva, start - high, bytes(code))
    pe.write(target)
    return len(sites), len(code)


def grow_code_section(pe, text, end, gap, code):
    """Puts code gap bytes after the section's end (an offset in it), growing its bytes in
    the file: the sections after it move down in the file by whole file alignments, their
    addresses stay. Every other byte from end on is INT3, so that a disassembler reads each
    detour from its first byte, and a stray jump there faults."""
    for index in (4, 6):
        if pe.directory(index)[1]:
            raise CannotDetour('a file with a signature or debug directory is not handled')
    new_vsize = end + gap + len(code)
    new_raw = max(text.raw_size, align(new_vsize, pe.file_align))
    delta = new_raw - text.raw_size
    old_end = text.raw_ptr + text.raw_size
    pe.data[old_end:old_end] = b'\0' * delta
    at = text.raw_ptr + end
    pe.data[at:text.raw_ptr + new_raw] = b'\xcc' * gap + code + b'\xcc' * (new_raw - new_vsize)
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
    pe.refresh_checksum()


def main(argv):
    if len(argv) != 3 or argv[1] in ('-h', '--help'):
        print(__doc__.split('\n\n')[1], file=sys.stderr)
        return 0 if len(argv) == 2 else 2
    try:
        count, size = rewrite(argv[1], argv[2])
    except (CannotDetour, ValueError) as error:
        # ValueError: peimage found no PE32 file it can map.
        print('detour-cmov: %s: %s' % (argv[1], error), file=sys.stderr)
        return CANNOT_DETOUR
    # What was made is checked as the audit does: nothing beyond the 486 is left, else the
    # rewrite itself went wrong.
    left = [i for i, _ in pecode.beyond_486(pecode.instructions(argv[2]))]
    if left:
        os.remove(argv[2])
        print('detour-cmov: %s: the copy still holds %s at 0x%x' % (argv[1], left[0].mnemonic,
              left[0].address), file=sys.stderr)
        return TOOL_FAILED
    print('%s: %d CMOVcc detoured (%d bytes)' % (os.path.basename(argv[1]), count, size))
    return 0


def run(argv):
    try:
        return main(argv)
    except Exception:   # noqa: BLE001 - any other fault is the tool's, not the file's
        traceback.print_exc()
        print('detour-cmov: failed on %s' % ' '.join(argv[1:]), file=sys.stderr)
        return TOOL_FAILED


if __name__ == '__main__':
    sys.exit(run(sys.argv))
