// The shared pieces of the bitmap tests.
#include "DibTestSupport.h"

#include <string.h>

#include "afx/CException.h"

// Supplies the bitmap tests with input whose every byte can be recomputed, and with places to
// read, write and draw it. Palette and pixel bytes come from formulas over their index, so a test
// can derive the expected data without a stored sample. A packed DIB is built first, and the
// bitmap file builder splits it at the end of its colour table to add a file header and an
// optional gap. The in-memory file shares one position between reading, writing and seeking, while
// the disk helpers and the canvas go through Win32 handles.
UINT MemoryFile::Read(void* lpBuf, UINT nCount)
{
    // The count rises before the comparison, so a setting of 2 fails the second call. The throw
    // comes before any copying, leaving the position unchanged.
    if (++m_nReads == m_nFailingRead)
        AfxThrowFileException(CFileException::genericException, ERROR_READ_FAULT);
    // Testing the position first keeps the unsigned subtraction from wrapping after a seek past
    // the end. Only bytes really held count, so a file claiming more length delivers a short read.
    DWORD nAvailable = m_nPosition < m_data.size() ? static_cast<DWORD>(m_data.size()) - m_nPosition : 0;
    UINT nRead = nCount < nAvailable ? nCount : nAvailable;
    if (nRead != 0)
        memcpy(lpBuf, m_data.data() + m_nPosition, nRead);
    m_nPosition += nRead;
    m_cbDelivered += nRead;
    return nRead;
}

void MemoryFile::Write(const void* lpBuf, UINT nCount)
{
    if (++m_nWrites == m_nFailingWrite)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL);
    // Grows but never shrinks the data; a write after a seek past the end leaves zeros in between.
    if (m_data.size() < m_nPosition + nCount)
        m_data.resize(m_nPosition + nCount);
    if (nCount != 0)
        memcpy(m_data.data() + m_nPosition, lpBuf, nCount);
    m_nPosition += nCount;
}

DWORD MemoryFile::Seek(LONG lOff, UINT nFrom)
{
    // An origin other than begin or current means the end, which follows the claimed length when
    // one is set.
    LONG nBase = nFrom == begin ? 0 : nFrom == current ? static_cast<LONG>(m_nPosition)
                                                       : static_cast<LONG>(GetLength());
    if (nBase + lOff < 0)
        AfxThrowFileException(CFileException::badPath, ERROR_NEGATIVE_SEEK);
    m_nPosition = static_cast<DWORD>(nBase + lOff);
    return m_nPosition;
}

DWORD MemoryFile::GetLength() const
{
    return m_nClaimedLength != 0 ? m_nClaimedLength : static_cast<DWORD>(m_data.size());
}

RGBQUAD ColorOf(int i)
{
    RGBQUAD quad;
    // The cast wraps at 256: entry 40 gives 283, stored as 27, beside green 215 and red 40. For
    // indexes 0 to 255 the three channels always differ, so swapped channels show up.
    quad.rgbBlue = static_cast<BYTE>(i * 7 + 3);
    quad.rgbGreen = static_cast<BYTE>(255 - i);
    quad.rgbRed = static_cast<BYTE>(i);
    quad.rgbReserved = 0;
    return quad;
}

BYTE PixelByte(DWORD k)
{
    // The product alone repeats every 256 bytes; the shifted term changes that pattern. Byte 0 is
    // 0, but byte 256 is 2.
    return static_cast<BYTE>((k * 131u) ^ (k >> 7));
}

Bytes MakePackedDib(const DibFields& fields, int nColors, DWORD cbBits)
{
    // The table is sized by nColors, not by biClrUsed, so a header may say 0 and still be followed
    // by 256 entries.
    Bytes packed(40 + 4 * static_cast<size_t>(nColors) + cbBits);
    BITMAPINFOHEADER bih;
    memset(&bih, 0, sizeof bih);
    bih.biSize = 40;
    bih.biWidth = fields.biWidth;
    bih.biHeight = fields.biHeight;
    bih.biPlanes = 1;
    bih.biBitCount = fields.biBitCount;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = fields.biSizeImage;
    bih.biXPelsPerMeter = 3780;
    bih.biYPelsPerMeter = 3780;
    bih.biClrUsed = fields.biClrUsed;
    memcpy(packed.data(), &bih, sizeof bih);
    for (int i = 0; i < nColors; ++i) {
        RGBQUAD quad = ColorOf(i);
        memcpy(packed.data() + 40 + 4 * i, &quad, 4);
    }
    BYTE* pBits = packed.data() + 40 + 4 * nColors;
    for (DWORD k = 0; k < cbBits; ++k)
        pBits[k] = PixelByte(k);
    return packed;
}

Bytes MakeTitlePicture()
{
    // Rows are padded to four bytes: 554 becomes 556, and 556 times 287 is 159572.
    return MakePackedDib(DibFields{ 554, 287, 8, 0, 159572 }, 256, 159572);
}

Bytes MakeBitmapFile(const Bytes& packed, int nColors, DWORD cbGap)
{
    size_t cbHeader = 40 + 4 * static_cast<size_t>(nColors);
    Bytes file(14);
    file.insert(file.end(), packed.begin(), packed.begin() + cbHeader);
    file.insert(file.end(), cbGap, 0xEE);
    file.insert(file.end(), packed.begin() + cbHeader, packed.end());
    PutWord(file, 0, 0x4D42);
    PutDword(file, 2, static_cast<DWORD>(file.size()));
    // With 256 colours and no gap the rows start at 14 + 40 + 1024 = 1078. With a gap, a reader
    // that ignores this field picks up filler bytes.
    PutDword(file, 10, static_cast<DWORD>(14 + cbHeader + cbGap));
    return file;
}

DWORD GetDword(const Bytes& b, size_t offset)
{
    DWORD value;
    // Copying allows unaligned offsets such as 2 and 10; the caller must keep the whole field
    // inside the block.
    memcpy(&value, b.data() + offset, 4);
    return value;
}

WORD GetWord(const Bytes& b, size_t offset)
{
    WORD value;
    memcpy(&value, b.data() + offset, 2);
    return value;
}

void PutDword(Bytes& b, size_t offset, DWORD value)
{
    memcpy(b.data() + offset, &value, 4);
}

void PutWord(Bytes& b, size_t offset, WORD value)
{
    memcpy(b.data() + offset, &value, 2);
}

Bytes ReadWholeFile(const std::string& path)
{
    Bytes data;
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return data;
    DWORD cb = GetFileSize(hFile, nullptr);
    data.resize(cb);
    DWORD nRead = 0;
    // A short read counts as failure, so an empty result can mean either an empty file or an
    // error.
    if (cb != 0 && (!ReadFile(hFile, data.data(), cb, &nRead, nullptr) || nRead != cb))
        data.clear();
    CloseHandle(hFile);
    return data;
}

bool WriteWholeFile(const std::string& path, const Bytes& data)
{
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD nWritten = 0;
    BOOL bOk = WriteFile(hFile, data.data(), static_cast<DWORD>(data.size()), &nWritten, nullptr);
    CloseHandle(hFile);
    return bOk && nWritten == data.size();
}

SparseFile::SparseFile(const std::string& name, const Bytes& head, DWORD cbLength)
    : m_path(OutputPath(name)), m_bMade(false)
{
    HANDLE hFile = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD nWritten = 0;
    LARGE_INTEGER end;
    // The 64-bit field keeps lengths of 2 GB and more positive.
    end.QuadPart = cbLength;
    // The head must be written before the pointer moves, because SetEndOfFile sets the length at
    // the current position.
    m_bMade = WriteFile(hFile, head.data(), static_cast<DWORD>(head.size()), &nWritten, nullptr) &&
              nWritten == head.size() && SetFilePointerEx(hFile, end, nullptr, FILE_BEGIN) &&
              SetEndOfFile(hFile);
    CloseHandle(hFile);
}

SparseFile::~SparseFile()
{
    DeleteFileA(m_path.c_str());
}

Canvas::Canvas(int cx, int cy, COLORREF fill)
    : m_cx(cx), m_cy(cy), m_hDC(CreateCompatibleDC(nullptr)), m_hBitmap(nullptr),
      m_hOldBitmap(nullptr), m_pPixels(nullptr)
{
    BITMAPINFO bmi;
    memset(&bmi, 0, sizeof bmi);
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // Negative height puts the top row first, so y * m_cx + x addresses a pixel directly; 32-bit
    // rows need no padding.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    m_hBitmap = CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    m_pPixels = static_cast<DWORD*>(pBits);
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    // COLORREF holds red in its low byte, the DIB holds blue there: RGB(1, 2, 3) is 0x030201 and
    // becomes 0x010203.
    DWORD value = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
    for (int i = 0; i < cx * cy; ++i)
        m_pPixels[i] = value;
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted properly while selected, so the old one goes back first.
    SelectObject(m_hDC, m_hOldBitmap);
    DeleteObject(m_hBitmap);
    DeleteDC(m_hDC);
}

DWORD Canvas::Pixel(int x, int y) const
{
    // GDI may batch drawing calls; without the flush, memory could lack the latest ones.
    GdiFlush();
    // The mask drops the unused top byte, which drawing may alter.
    return m_pPixels[y * m_cx + x] & 0xFFFFFF;
}

Bytes Canvas::Rgb() const
{
    GdiFlush();
    Bytes rgb;
    rgb.reserve(static_cast<size_t>(m_cx) * m_cy * 3);
    for (int i = 0; i < m_cx * m_cy; ++i) {
        DWORD value = m_pPixels[i];
        rgb.push_back(static_cast<BYTE>(value >> 16));
        rgb.push_back(static_cast<BYTE>(value >> 8));
        rgb.push_back(static_cast<BYTE>(value));
    }
    return rgb;
}

std::string DataPath(const std::string& relative)
{
    return std::string(DIB_TEST_DATA_DIR) + "/" + relative;
}

std::string OutputPath(const std::string& relative)
{
    return std::string(DIB_TEST_OUTPUT_DIR) + "/" + relative;
}
