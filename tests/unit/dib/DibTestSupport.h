// What the bitmap tests share: an application object that records message boxes, a file in
// memory that counts and can fail, builders of packed DIBs and bitmap files, and a 32-bit
// canvas to draw on and read back.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "afx/CFile.h"
#include "afx/CWinApp.h"

typedef std::vector<BYTE> Bytes;

// The messages that AfxMessageBox would have shown.
class RecordingApp : public CWinApp {
public:
    struct Message {
        std::string text;
        UINT nType;
        UINT nIDPrompt;
    };
    RecordingApp() : CWinApp("DibTest") {}
    int DoMessageBox(const char* pszPrompt, UINT nType, UINT nIDPrompt) override
    {
        m_messages.push_back(Message{ pszPrompt, nType, nIDPrompt });
        return IDOK;
    }
    std::vector<Message> m_messages;
};

// A file in memory. Counts calls; can raise a CFileException on the n-th read or write
// (1-based, 0 for never); can claim a length beyond what it holds.
class MemoryFile : public CFile {
public:
    explicit MemoryFile(Bytes data = Bytes()) : m_data(std::move(data)) {}

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    DWORD Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override { return m_nPosition; }
    DWORD GetLength() const override;

    Bytes m_data;
    DWORD m_nPosition = 0;
    int m_nReads = 0;
    int m_nWrites = 0;
    DWORD m_cbDelivered = 0;   // bytes handed out by Read
    int m_nFailingRead = 0;
    int m_nFailingWrite = 0;
    DWORD m_nClaimedLength = 0;  // 0: the real length
};

// Header fields of a test picture; the rest of the header is that of a plain file.
struct DibFields {
    LONG biWidth;
    LONG biHeight;
    WORD biBitCount;
    DWORD biClrUsed;
    DWORD biSizeImage;
};

// A packed DIB: 40-byte header, nColors table entries (colour i is ColorOf(i)), then cbBits
// bytes of rows (byte k is PixelByte(k)).
Bytes MakePackedDib(const DibFields& fields, int nColors, DWORD cbBits);
RGBQUAD ColorOf(int i);
BYTE PixelByte(DWORD k);

// 554 by 287, 8 bits, biClrUsed 0, biSizeImage 159572: the launcher's title picture's shape.
Bytes MakeTitlePicture();

// A bitmap file: file header, then the packed DIB with cbGap bytes of 0xEE put between its
// colour table (nColors entries) and its rows.
Bytes MakeBitmapFile(const Bytes& packed, int nColors, DWORD cbGap = 0);

// Little-endian fields at an offset of a byte block.
DWORD GetDword(const Bytes& b, size_t offset);
WORD GetWord(const Bytes& b, size_t offset);
void PutDword(Bytes& b, size_t offset, DWORD value);
void PutWord(Bytes& b, size_t offset, WORD value);

// A whole file of the Windows side, or an empty block when it cannot be read.
Bytes ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const Bytes& data);

// A file of the Windows side, cbLength bytes long: head, then zeros that are never written
// (ftruncate under Wine, so the file is sparse and even 4 GB costs no disk and no time).
// Deleted when the object ends.
class SparseFile {
public:
    SparseFile(const std::string& name, const Bytes& head, DWORD cbLength);
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;
    ~SparseFile();

    bool IsMade() const { return m_bMade; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_bMade;
};

// A memory DC with a 32-bit top-down DIB section selected.
class Canvas {
public:
    Canvas(int cx, int cy, COLORREF fill);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    HDC GetDC() const { return m_hDC; }
    // 0x00RRGGBB.
    DWORD Pixel(int x, int y) const;
    // The whole canvas top-down as R, G, B bytes (ImageMagick's rgb: layout).
    Bytes Rgb() const;

private:
    int m_cx;
    int m_cy;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    DWORD* m_pPixels;
};

// The folders given by the build (Windows form of the paths).
std::string DataPath(const std::string& relative);    // tests/data/...
std::string OutputPath(const std::string& relative);  // this test's build folder/...
