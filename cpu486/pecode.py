# The code of a 32-bit PE file as the build's tools see it: its sections and base
# relocations read with struct, and its instructions as i686-w64-mingw32-objdump lists them,
# each held against what a 486 runs (a list of what it has, so that whatever a later
# processor brought is named, known to this file or not). The detour of the
# setup's CMOVcc, the instruction audit and the simulation of an old processor share it.
import re
import struct
import subprocess

OBJDUMP = 'i686-w64-mingw32-objdump'

# What a 486 runs, as objdump names it in AT&T syntax: every integer, system and x87
# instruction of the 8086 to the 486 (the 487 has the 387's). Whatever else objdump
# decodes belongs to a later processor. Names carry objdump's size suffixes: b, w, l on
# integer operands; s, l, t, ll on x87 memory operands (single, double, extended, 64-bit).
_SIZED = '''
    mov add or adc sbb and sub xor cmp test inc dec neg not mul imul div idiv rol ror rcl rcr
    shl sal shr sar shld shrd push pop xchg xadd cmpxchg bt bts btr btc bsf bsr lea
    movs cmps scas lods stos ins outs in out ret lret iret call lcall jmp ljmp enter leave
    pusha popa pushf popf bound lds les lfs lgs lss lar lsl sldt str lldt ltr verr verw
    sgdt sidt lgdt lidt smsw lmsw'''.split()
# UD2 stays: it exists to fault, and a 486 faults on 0F 0B as well. PAUSE is F3 90, a NOP
# with a REP prefix to a 486. "(bad)" is objdump's word for bytes no processor decodes
# (data between functions), which are no later processor's instruction either.
_PLAIN = '''
    nop movzbl movzbw movzwl movsbl movsbw movswl cbtw cwtl cwtd cltd
    jo jno jb jae je jne jbe ja js jns jp jnp jl jge jle jg jcxz jecxz loop loope loopne
    seto setno setb setae sete setne setbe seta sets setns setp setnp setl setge setle setg
    hlt cmc clc stc cli sti cld std lahf sahf int int3 into icebp aaa aas aam aad daa das
    xlat bswap arpl clts invd wbinvd invlpg fwait ud2 pause (bad)'''.split()
_X87 = '''
    f2xm1 fabs fchs fclex fnclex fcompp fcos fdecstp fincstp finit fninit fld1 fldl2e fldl2t
    fldlg2 fldln2 fldpi fldz fnop fpatan fprem fprem1 fptan frndint fscale fsin fsincos
    fsqrt ftst fucom fucomp fucompp fxam fxch fxtract fyl2x fyl2xp1 ffree faddp fsubp
    fsubrp fmulp fdivp fdivrp fldcw fstcw fnstcw fldenv fstenv fnstenv frstor fsave fnsave
    fstsw fnstsw fbld fbstp'''.split()
_X87_ARITHMETIC = 'fadd fsub fsubr fmul fdiv fdivr fcom fcomp fld fst fstp'.split()
_X87_INTEGER = 'fiadd fisub fisubr fimul fidiv fidivr ficom ficomp fild fist fistp'.split()
ON_486 = frozenset(
    _PLAIN + _X87 + _X87_ARITHMETIC + _X87_INTEGER
    + [n + s for n in _SIZED for s in ('', 'b', 'w', 'l')]
    + [n + s for n in _X87_ARITHMETIC + _X87_INTEGER for s in ('s', 'l')]
    + ['fldt', 'fstpt', 'fildll', 'fistpll'])

# The processors that brought what a 486 lacks, for the report: the first that matches.
_LATER = (
    ('Pentium Pro (long NOP)', lambda n, o: n.startswith('nop')),
    ('Pentium Pro', lambda n, o: n.startswith(('cmov', 'fcmov', 'fcomi', 'fucomi'))
     or n in ('rdpmc', 'sysenter', 'sysexit', 'fxsave', 'fxrstor')),
    ('Pentium', lambda n, o: n in ('cpuid', 'rdtsc', 'rdmsr', 'wrmsr', 'rsm')
     or n.startswith('cmpxchg8b')),
    ('Pentium III or later (SSE)', lambda n, o: '%xmm' in o or n.startswith(
        ('prefetch', 'sfence', 'lfence', 'mfence', 'clflush', 'movnti', 'ldmxcsr', 'stmxcsr'))),
    ('Pentium MMX', lambda n, o: re.search(r'%mm\d', o) or n == 'emms'),
    ('K6-2 (3DNow!)', lambda n, o: n.startswith(('femms', 'pf', 'pi2f', 'pswapd', 'pavgusb',
                                                  'pmulhrw'))),
)
_PREFIX_WORDS = {'rep', 'repz', 'repnz', 'repe', 'repne', 'lock', 'data16', 'addr16',
                 'cs', 'ds', 'ss', 'es', 'fs', 'gs', 'notrack', 'bnd'}
PREFIX_BYTES = (0x66, 0x67, 0xF2, 0xF3, 0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0xF0)


class Section:
    def __init__(self, header, offset):
        (name, self.vsize, self.rva, self.raw_size, self.raw_ptr, _, _, _, _,
         self.flags) = struct.unpack_from('<8sIIIIIIHHI', header, offset)
        self.name = name.rstrip(b'\0').decode('latin-1')
        self.header_offset = offset


class PeFile:
    """The headers of a PE32 file and the mapping from RVAs to file offsets."""

    def __init__(self, data):
        self.data = bytearray(data)
        if self.data[:2] != b'MZ':
            raise ValueError('not a program file (no MZ header)')
        self.nt = struct.unpack_from('<I', self.data, 0x3C)[0]
        if self.data[self.nt:self.nt + 4] != b'PE\0\0':
            raise ValueError('not a PE file')
        self.machine, count, _, _, _, opt_size, self.characteristics = struct.unpack_from(
            '<HHIIIHH', self.data, self.nt + 4)
        self.opt = self.nt + 24
        if struct.unpack_from('<H', self.data, self.opt)[0] != 0x10B:
            raise ValueError('not PE32')
        self.entry, = struct.unpack_from('<I', self.data, self.opt + 16)
        self.image_base, self.section_align, self.file_align = struct.unpack_from(
            '<III', self.data, self.opt + 28)
        self.sections = [Section(self.data, self.opt + opt_size + 40 * i) for i in range(count)]

    def directory(self, index):
        return struct.unpack_from('<II', self.data, self.opt + 96 + 8 * index)

    def section_of(self, rva):
        for s in self.sections:
            if s.rva <= rva < s.rva + max(s.vsize, s.raw_size):
                return s
        return None

    def offset_of(self, rva):
        s = self.section_of(rva)
        if s is None or rva - s.rva >= s.raw_size:
            raise ValueError('RVA 0x%x has no bytes in the file' % rva)
        return s.raw_ptr + rva - s.rva

    def relocations(self):
        """The RVA of every 32-bit base relocation (type HIGHLOW)."""
        rva, size = self.directory(5)
        found = set()
        if not size:
            return found
        at, end = self.offset_of(rva), self.offset_of(rva) + size
        while at + 8 <= end:
            page, block = struct.unpack_from('<II', self.data, at)
            if block < 8:
                break
            for i in range((block - 8) // 2):
                entry, = struct.unpack_from('<H', self.data, at + 8 + 2 * i)
                if entry >> 12 == 3:
                    found.add(page + (entry & 0xFFF))
                elif entry >> 12 != 0:
                    raise ValueError('base relocation of type %d is not handled' % (entry >> 12))
            at += block
        return found

    def checksum(self):
        """The header checksum as Windows computes it (the field itself counted as zero)."""
        field = self.opt + 64
        data = bytes(self.data[:field]) + b'\0\0\0\0' + bytes(self.data[field + 4:])
        if len(data) % 2:
            data += b'\0'
        total = 0
        for (word,) in struct.iter_unpack('<H', data):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        return (total & 0xFFFF) + len(self.data)


class Instruction:
    def __init__(self, address, raw, mnemonic, operands, function):
        self.address, self.raw, self.mnemonic, self.operands = address, raw, mnemonic, operands
        self.function = function

    @property
    def opcode_at(self):
        """The index in raw of the first byte after the prefixes."""
        k = 0
        while k < len(self.raw) - 1 and self.raw[k] in PREFIX_BYTES:
            k += 1
        return k

    def beyond_486(self):
        """None when a 486 runs this instruction; else the first processor that does, or
        '' when that is not known here."""
        name, ops = self.mnemonic, self.operands
        if name in ON_486 and self.raw[self.opcode_at:][:2] != b'\x0f\x1f':
            return None
        for cpu, matches in _LATER:
            if matches(name, ops):
                return cpu
        return ''

    def flips_id_flag(self):
        """Whether this instruction toggles EFLAGS.ID (bit 21), as a test for CPUID does."""
        return (self.mnemonic.startswith('xor') and self.operands.startswith('$0x200000,')
                or self.mnemonic.startswith('btc') and self.operands.startswith('$0x15,'))


def beyond_486(listing):
    """[(instruction, processor or '')] for each instruction of listing that a 486 does not run.
    A CPUID counts only where no test for it comes first in its function: a program that
    pushes EFLAGS with the ID bit toggled and reads it back knows that a 486 has none."""
    found, tested = [], set()
    for insn in listing:
        if insn.flips_id_flag():
            tested.add(insn.function)
        cpu = insn.beyond_486()
        if cpu is not None and not (insn.mnemonic == 'cpuid' and insn.function in tested):
            found.append((insn, cpu))
    return found


_LINE = re.compile(r'^\s*([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(.*)$')
_FUNCTION = re.compile(r'^([0-9a-f]+) <(.*)>:')


def instructions(path):
    """Every instruction of the file's code sections, in address order."""
    out = subprocess.run([OBJDUMP, '-d', '-w', path], capture_output=True, text=True, check=True).stdout
    found, function = [], '?'
    for line in out.splitlines():
        m = _FUNCTION.match(line)
        if m:
            function = m.group(2)
            continue
        m = _LINE.match(line)
        if not m:
            continue
        words = m.group(3).split(None, 1)
        mnemonic, operands = (words + ['', ''])[:2]
        # objdump writes some prefixes as words of their own before the instruction.
        rest = (mnemonic + ' ' + operands).split()
        while rest and rest[0] in _PREFIX_WORDS:
            rest = rest[1:]
        if rest:
            mnemonic, operands = rest[0], ' '.join(rest[1:])
        found.append(Instruction(int(m.group(1), 16), bytes.fromhex(m.group(2).replace(' ', '')),
                                 mnemonic, operands, function))
    return found
