# The code of a 32-bit PE file as the build's tools see it: its sections and base
# relocations read with struct, and its instructions as i686-w64-mingw32-objdump lists them,
# each sorted into what a 486 runs and what only a later processor does. The detour of the
# setup's CMOVcc, the instruction audit and the simulation of an old processor share it.
import re
import struct
import subprocess

OBJDUMP = 'i686-w64-mingw32-objdump'

# Instructions that a 486 lacks, by the first processor that has them. UD2 is not among
# them: it exists to fault, and an older processor faults on 0F 0B as well.
_PENTIUM = {'cpuid', 'rdtsc', 'rdmsr', 'wrmsr', 'rsm', 'cmpxchg8b'}
_PENTIUM_PRO = {'rdpmc', 'sysenter', 'sysexit', 'fxsave', 'fxrstor'}
_PENTIUM_PRO_PREFIXES = ('cmov', 'fcmov', 'fcomi', 'fucomi')
_SSE_PREFIXES = ('prefetch', 'sfence', 'lfence', 'mfence', 'clflush', 'movnti', 'ldmxcsr',
                 'stmxcsr')
# Later extensions still; TZCNT and LZCNT among them, although an older processor takes
# their encoding for BSF and BSR (which differ for a zero).
_LATER = ('rdrand', 'rdseed', 'popcnt', 'lzcnt', 'tzcnt', 'movbe', 'crc32', 'andn', 'bextr',
          'blsi', 'blsr', 'shlx', 'shrx', 'sarx', 'rorx', 'pdep', 'pext', 'adcx', 'adox')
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
        """The first processor that runs this instruction when a 486 does not, else None."""
        name, ops, raw = self.mnemonic, self.operands, self.raw[self.opcode_at:]
        if name.startswith(_PENTIUM_PRO_PREFIXES) or name in _PENTIUM_PRO:
            return 'Pentium Pro'
        if raw[:2] == b'\x0f\x1f' or (name.startswith('nop') and raw[:1] == b'\x0f'):
            return 'Pentium Pro (long NOP)'
        if name in _PENTIUM or name.startswith('cmpxchg8b'):
            return 'Pentium'
        if '%xmm' in ops or '%ymm' in ops or name.startswith(_SSE_PREFIXES):
            return 'Pentium III or later (SSE)'
        if re.search(r'%mm\d', ops) or name == 'emms':
            return 'Pentium MMX'
        if name.startswith(('femms', 'pf', 'pi2f', 'pswapd', 'pavgusb', 'pmulhrw')):
            return 'K6-2 (3DNow!)'
        if name.startswith(_LATER):
            return 'Core 2 or later'
        return None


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
