# The headers of a 32-bit PE file, read and written with struct: the one place where the
# build's tools and checks find the file header, the optional header, the sections, the
# data directories, the base relocations, the imported DLLs and the header checksum. The
# run-from-swap step, the program-file check, the detour of CMOVcc, the instruction audit
# and the simulation of an old processor all go through it. (The C++ tests read the import
# table by function and the version fields themselves, under Wine: tests/unit/program/PeImage.cpp.)
import array
import os
import struct
import sys

MACHINE_I386 = 0x14C
SUBSYSTEM_GUI = 2
# File header Characteristics: copy the whole image to the swap file before it runs, when it
# lies on removable media or on the network.
REMOVABLE_RUN_FROM_SWAP = 0x0400
NET_RUN_FROM_SWAP = 0x0800


class Section:
    def __init__(self, header, offset):
        (name, self.vsize, self.rva, self.raw_size, self.raw_ptr, _, _, _, _,
         self.flags) = struct.unpack_from('<8sIIIIIIHHI', header, offset)
        self.name = name.rstrip(b'\0').decode('latin-1')
        self.header_offset = offset


class PeFile:
    """A PE32 file's bytes (data, which callers may change in place), its headers and the
    mapping from RVAs to file offsets. The header fields below are read once; the checksum
    and the characteristics are read from data each time, as the writers change them."""

    def __init__(self, data):
        self.data = bytearray(data)
        if self.data[:2] != b'MZ':
            raise ValueError('not a program file (no MZ header)')
        self.nt = struct.unpack_from('<I', self.data, 0x3C)[0]
        if self.data[self.nt:self.nt + 4] != b'PE\0\0':
            raise ValueError('not a PE file')
        self.machine, count, self.timestamp, _, _, opt_size, _ = struct.unpack_from(
            '<HHIIIHH', self.data, self.nt + 4)
        self.opt = self.nt + 24
        if struct.unpack_from('<H', self.data, self.opt)[0] != 0x10B:
            raise ValueError('not PE32')
        self.entry, = struct.unpack_from('<I', self.data, self.opt + 16)
        self.image_base, self.section_align, self.file_align = struct.unpack_from(
            '<III', self.data, self.opt + 28)
        self.subsystem, = struct.unpack_from('<H', self.data, self.opt + 68)
        self.sections = [Section(self.data, self.opt + opt_size + 40 * i) for i in range(count)]

    @classmethod
    def read(cls, path):
        with open(path, 'rb') as f:
            return cls(f.read())

    def write(self, path):
        """Writes the bytes to path whole or not at all: a step stopped halfway leaves no
        file that a build would take as made."""
        part = path + '.part'
        with open(part, 'wb') as f:
            f.write(self.data)
        os.replace(part, path)

    # File header Characteristics and optional header CheckSum.
    @property
    def characteristics(self):
        return struct.unpack_from('<H', self.data, self.nt + 22)[0]

    @characteristics.setter
    def characteristics(self, value):
        struct.pack_into('<H', self.data, self.nt + 22, value)

    @property
    def stored_checksum(self):
        return struct.unpack_from('<I', self.data, self.opt + 64)[0]

    def checksum(self):
        """The header checksum as Windows computes it: the file's little-endian 16-bit words
        (the field itself counted as zero, an odd last byte as a word of its own) summed with
        each carry out of 16 bits added back in, plus the file's length."""
        data = bytearray(self.data)
        data[self.opt + 64:self.opt + 68] = b'\0\0\0\0'
        if len(data) % 2:
            data += b'\0'
        words = array.array('H')
        words.frombytes(data)
        if sys.byteorder != 'little':
            words.byteswap()
        # Folding each carry in at once or all at the end gives the same 16 bits: both keep
        # the sum modulo 0xFFFF, and both are 0 only when every word is.
        total = sum(words)
        while total > 0xFFFF:
            total = (total & 0xFFFF) + (total >> 16)
        return total + len(self.data)

    def refresh_checksum(self):
        """Brings the stored checksum up to date after a change; a file without one (0, as
        many tools leave it) keeps 0."""
        if self.stored_checksum:
            struct.pack_into('<I', self.data, self.opt + 64, self.checksum())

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

    def string_at(self, rva):
        at = self.offset_of(rva)
        end = self.data.find(b'\0', at)
        if end < 0:
            raise ValueError('the name at RVA 0x%x has no end in the file' % rva)
        return self.data[at:end].decode('latin-1')

    def imported_dlls(self):
        """The names of the DLLs in the import table, in its order."""
        rva, size = self.directory(1)
        names = []
        if not size:
            return names
        at = self.offset_of(rva)
        while True:
            descriptor = struct.unpack_from('<5I', self.data, at)
            if not any(descriptor):
                return names
            names.append(self.string_at(descriptor[3]))
            at += 20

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
