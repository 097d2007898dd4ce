# The code of a 32-bit PE file as the build's tools see it: its instructions as
# i686-w64-mingw32-objdump lists them (its headers are peimage.py's), each held against what
# a 486 runs (a list of what it has, so that whatever a later processor brought is named,
# known to this file or not). The detour of the setup's CMOVcc, the instruction audit and
# the simulation of an old processor share it.
import re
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
