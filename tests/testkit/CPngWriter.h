// PNG files of screenshots, written without an image library: 8-bit RGB, each row with
// filter 0, the image data in uncompressed ("stored") deflate blocks.
#pragma once

#include "CPixelBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

class CPngWriter {
public:
    // rgb: height top-down rows of width red, green and blue bytes.
    static std::string Encode(int width, int height, const std::vector<uint8_t>& rgb);
    static bool Save(const std::string& path, const CPixelBlock& block);

    // The checksums the format needs: CRC-32 over each chunk, Adler-32 over the zlib data.
    static uint32_t Crc32(const void* pData, size_t cb, uint32_t crc = 0);
    static uint32_t Adler32(const void* pData, size_t cb);
};

}  // namespace testkit
