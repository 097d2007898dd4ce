// PNG encoding: signature, IHDR, one IDAT holding a zlib stream of stored blocks, IEND.
#include "CPngWriter.h"

#include "CFileSystem.h"

namespace testkit {

namespace {

// Builds a whole PNG in memory as one string and hands it to the file system in a single write.
// Encode puts a filter byte before each row, wraps the rows in a zlib stream and frames header,
// data and end mark as chunks. Byte order differs by layer: PNG fields and the Adler-32 are
// big-endian, the lengths of deflate blocks little-endian. Bad dimensions give an empty string,
// which Save turns into false.
void PutBig32(std::string& out, uint32_t n)
{
    out += static_cast<char>(n >> 24);
    out += static_cast<char>(n >> 16);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n);
}

void PutLittle16(std::string& out, uint32_t n)
{
    out += static_cast<char>(n);
    out += static_cast<char>(n >> 8);
}

// The length counts the data alone, while the CRC covers type and data. IEND thus has length 0 but
// still a CRC over its four letters.
void PutChunk(std::string& out, const char* pszType, const std::string& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(pszType, 4) + data;
    out += typed;
    PutBig32(out, CPngWriter::Crc32(typed.data(), typed.size()));
}

// A zlib stream whose deflate blocks are all "stored": at most 65535 bytes each.
std::string ZlibStored(const std::string& raw)
{
    std::string out;
    out += '\x78';
    // A zlib reader checks that the first two bytes, taken as one big-endian number, divide by 31:
    // 0x7801 is 30721 = 31 * 991.
    out += '\x01';
    size_t pos = 0;
    // 70000 bytes become a block of 65535 and a final one of 4465. Testing at the end gives even
    // empty input the one final block a stream must have.
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        bool bFinal = pos + n == raw.size();
        out += static_cast<char>(bFinal ? 1 : 0);
        PutLittle16(out, static_cast<uint32_t>(n));
        // The length again with its bits inverted, as a check for the reader: 4465 is 0x1171, so
        // 0xEE8E follows.
        PutLittle16(out, static_cast<uint32_t>(~n & 0xFFFF));
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    PutBig32(out, CPngWriter::Adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace

uint32_t CPngWriter::Crc32(const void* pData, size_t cb, uint32_t crc)
{
    static uint32_t table[256];
    // The table is filled on first use. Entry 0 is 0 even when filled, so entry 1 serves as the
    // mark.
    if (table[1] == 0)
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // Inverting on entry and exit lets a caller pass the CRC of one piece as crc for the next and
    // get the CRC of both together.
    crc = ~crc;
    for (size_t i = 0; i < cb; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t CPngWriter::Adler32(const void* pData, size_t cb)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < cb; ++i) {
        // Reducing at each step keeps both sums below 65521, so each fits its 16 bits of the
        // result. The single byte 'a' (97) gives 98 and 98, hence 0x00620062.
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::string CPngWriter::Encode(int width, int height, const std::vector<uint8_t>& rgb)
{
    std::string raw;
    size_t cbRow = static_cast<size_t>(width) * 3;
    if (width <= 0 || height <= 0 || rgb.size() != cbRow * height)
        return std::string();
    raw.reserve((cbRow + 1) * height);
    for (int y = 0; y < height; ++y) {
        // Filter 0, the row's bytes as they are. A 2 by 2 image gives 2 * (1 + 6) = 14 raw bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&rgb[y * cbRow]), cbRow);
    }

    std::string header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header += '\x08';  // bits per sample
    header += '\x02';  // colour type: RGB
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace

    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", std::string());
    return png;
}

bool CPngWriter::Save(const std::string& path, const CPixelBlock& block)
{
    std::string png = Encode(block.Width(), block.Height(), block.Rgb());
    return !png.empty() && CFileSystem::WriteAll(path, png);
}

}  // namespace testkit
