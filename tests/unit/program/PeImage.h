// Reads the parts of a 32-bit Windows program file that decide where it loads: the header
// fields the loader compares with the system's version, and the functions it imports. Only
// the Windows 95 check under Wine needs these; the build's steps and every other check read
// and write PE headers with cpu486/peimage.py.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PeImport {
    std::string dll;
    std::string function;  // empty for an import by ordinal
    uint16_t wOrdinal = 0; // the ordinal of an import by ordinal
};

struct PeImage {
    uint16_t wMachine = 0;
    uint16_t wMagic = 0;  // 0x10b for PE32
    uint16_t wSubsystem = 0;
    uint16_t wMajorOsVersion = 0, wMinorOsVersion = 0;
    uint16_t wMajorSubsystemVersion = 0, wMinorSubsystemVersion = 0;
    std::vector<PeImport> imports;
};

// Parses a PE32 file's bytes. False, with the reason in error, when the bytes are not a
// PE32 file or its import table points outside them.
bool ReadPeImage(const std::vector<uint8_t>& bytes, PeImage& image, std::string& error);
