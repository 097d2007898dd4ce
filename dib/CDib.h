// CDib: one device-independent bitmap in memory (40-byte header, colour table, pixel rows)
// with the logical palette built from its colour table, drawn stretched in one call.
#pragma once
#include <windows.h>

#include "afx/CObject.h"
#include "afx/COwned.h"
#include "dib/Himetric.h"

class CDC;
class CFile;

class CDib : public CObject {
    DECLARE_SERIAL(CDib)
public:
    // Who frees a block (m_nInfoOwner, m_nBitsOwner).
    enum { ownerNone = 0, ownerHeap = 1, ownerGlobal = 2 };

    CDib();
    ~CDib() override;

    // The whole picture as a bitmap file: loading reads one from where the archive's stream
    // stands, storing writes one there. Nothing else is written beside it.
    void Serialize(CArchive& ar) override;

    // Points the object at a packed DIB (header, colour table, rows in one block) without
    // copying it, and builds its palette. Checks nothing: it is for the program's own
    // resource. With bTakeOwnership, the block is freed later through hMemory when that is
    // given (GlobalUnlock, GlobalFree), else with delete[]. Always TRUE.
    BOOL AttachPacked(void* pPackedDib, BOOL bTakeOwnership, HGLOBAL hMemory);

    // Selects and realises the palette; the number of entries realised, 0 without a palette.
    UINT ApplyPalette(CDC* pDC, BOOL bBackground);
    // biWidth by biHeight; 0 by 0 when empty.
    SIZE GetPixelSize() const;
    // The whole picture stretched to (origin, size) in logical units; FALSE only when empty.
    BOOL StretchDraw(CDC* pDC, POINT origin, SIZE size);

    // m_nColors from biClrUsed, else from the bit count.
    void CountColorEntries(WORD nBitCount);
    // m_cbBits and m_pColors from the header at m_pInfo.
    void ComputeLayout();
    // m_hPal from the colour table; FALSE when there is none.
    BOOL BuildPalette();
    // Frees what the object owns and empties it.
    void FreeAll();

    // A bitmap file from outside. Refuses, with a message to the user, files that are short
    // or not drawable; a FALSE leaves the object empty, except after an exception from the
    // file or the heap, when it keeps the blocks read so far. Three reads.
    BOOL LoadFromFile(CFile* pFile);
    // The picture as a bitmap file without gaps. Three writes.
    BOOL StoreToFile(CFile* pFile);

    // The state, open to reading (the tests do); change it only through the operations.
    RGBQUAD* m_pColors;          // m_pInfo + 40 while the object holds a picture
    BYTE* m_pBits;               // the pixel rows
    BITMAPINFOHEADER* m_pInfo;   // the header block; null when empty
    HGLOBAL m_hMemory;           // for ownerGlobal only
    int m_nInfoOwner;
    int m_nBitsOwner;            // ownerNone or ownerHeap
    DWORD m_cbBits;
    int m_nColors;
    CPalette m_hPal;             // null without colour table
};
