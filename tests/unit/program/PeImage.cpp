// The PE32 reader: headers, section table, and the import directory walked by name tables.
#include "PeImage.h"

namespace {

class CReader {
public:
    explicit CReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    bool Has(size_t offset, size_t cb) const
    {
        return offset <= m_bytes.size() && cb <= m_bytes.size() - offset;
    }
    uint16_t U16(size_t offset) const
    {
        return static_cast<uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
    }
    uint32_t U32(size_t offset) const
    {
        return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
    }
    // The zero-terminated text at offset; false when the file ends before its zero byte.
    bool Text(size_t offset, std::string& text) const
    {
        for (size_t i = offset; i < m_bytes.size(); ++i) {
            if (m_bytes[i] == 0) {
                text.assign(m_bytes.begin() + offset, m_bytes.begin() + i);
                return true;
            }
        }
        return false;
    }

private:
    const std::vector<uint8_t>& m_bytes;
};

struct Section {
    uint32_t rva, cbVirtual, cbRaw, offRaw;
};

// The file offset of a relative virtual address, through the section that holds it.
bool RvaToOffset(const std::vector<Section>& sections, uint32_t rva, size_t& offset)
{
    for (const Section& s : sections) {
        uint32_t cb = s.cbVirtual > s.cbRaw ? s.cbVirtual : s.cbRaw;
        if (rva >= s.rva && rva - s.rva < cb && rva - s.rva < s.cbRaw) {
            offset = s.offRaw + (rva - s.rva);
            return true;
        }
    }
    return false;
}

bool Fail(std::string& error, const char* pszWhy)
{
    error = pszWhy;
    return false;
}

}  // namespace

bool ReadPeImage(const std::vector<uint8_t>& bytes, PeImage& image, std::string& error)
{
    CReader r(bytes);
    image = PeImage();
    if (!r.Has(0, 0x40) || r.U16(0) != 0x5A4D)
        return Fail(error, "no MZ header");
    size_t offPe = r.U32(0x3C);
    if (!r.Has(offPe, 24) || r.U32(offPe) != 0x00004550)
        return Fail(error, "no PE signature");
    image.wMachine = r.U16(offPe + 4);
    size_t cSections = r.U16(offPe + 6);
    size_t cbOptional = r.U16(offPe + 20);
    size_t offOpt = offPe + 24;
    // PE32's optional header up to and including the import directory's entry.
    if (cbOptional < 112 || !r.Has(offOpt, cbOptional))
        return Fail(error, "optional header too short");
    image.wMagic = r.U16(offOpt);
    if (image.wMagic != 0x10B)
        return Fail(error, "not PE32");
    image.wMajorOsVersion = r.U16(offOpt + 40);
    image.wMinorOsVersion = r.U16(offOpt + 42);
    image.wMajorSubsystemVersion = r.U16(offOpt + 48);
    image.wMinorSubsystemVersion = r.U16(offOpt + 50);
    image.wSubsystem = r.U16(offOpt + 68);
    uint32_t cDirectories = r.U32(offOpt + 92);

    size_t offSections = offOpt + cbOptional;
    if (!r.Has(offSections, cSections * 40))
        return Fail(error, "section table outside the file");
    std::vector<Section> sections;
    for (size_t i = 0; i < cSections; ++i) {
        size_t o = offSections + i * 40;
        sections.push_back(Section{ r.U32(o + 12), r.U32(o + 8), r.U32(o + 16), r.U32(o + 20) });
    }

    uint32_t rvaImports = cDirectories > 1 && cbOptional >= 112 ? r.U32(offOpt + 104) : 0;
    if (rvaImports == 0)
        return true;
    size_t offDescriptor;
    if (!RvaToOffset(sections, rvaImports, offDescriptor))
        return Fail(error, "import directory outside every section");
    // One 20-byte descriptor per DLL, closed by an all-zero one.
    for (;; offDescriptor += 20) {
        if (!r.Has(offDescriptor, 20))
            return Fail(error, "import directory runs past the file");
        uint32_t rvaNames = r.U32(offDescriptor);       // the lookup table
        uint32_t rvaDll = r.U32(offDescriptor + 12);
        uint32_t rvaThunks = r.U32(offDescriptor + 16);  // the address table
        if (rvaNames == 0 && rvaDll == 0 && rvaThunks == 0)
            break;
        size_t offDll;
        std::string dll;
        if (!RvaToOffset(sections, rvaDll, offDll) || !r.Text(offDll, dll))
            return Fail(error, "DLL name outside the file");
        // Linkers may leave the lookup table out; the address table then holds the same
        // entries until the program is bound.
        size_t offEntry;
        if (!RvaToOffset(sections, rvaNames != 0 ? rvaNames : rvaThunks, offEntry))
            return Fail(error, "import lookup table outside every section");
        for (;; offEntry += 4) {
            if (!r.Has(offEntry, 4))
                return Fail(error, "import lookup table runs past the file");
            uint32_t entry = r.U32(offEntry);
            if (entry == 0)
                break;
            PeImport import;
            import.dll = dll;
            if (entry & 0x80000000u) {
                import.wOrdinal = static_cast<uint16_t>(entry);
            } else {
                size_t offHint;
                // The name follows a two-byte hint.
                if (!RvaToOffset(sections, entry, offHint) || !r.Text(offHint + 2, import.function))
                    return Fail(error, "imported name outside the file");
            }
            image.imports.push_back(import);
        }
    }
    return true;
}
