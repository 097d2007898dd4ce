// CDib as a Windows bitmap file: the 14-byte file header, the header block, the pixel rows.
// Files come from outside, so every size is checked against the file before it is used.
#include <string.h>

#include "afx/CArchive.h"
#include "afx/CException.h"
#include "afx/CFile.h"
#include "afx/CWinApp.h"
#include "dib/CDib.h"
#include "dib/DibLayout.h"

namespace {
// Texts shown to the user, exactly as they must appear.
const char kTextFileHeaderShort[] = "read error 1";
const char kTextInvalid[] = "Invalid bitmap file";
const char kTextReadError[] = "Read error 1";
const char kTextWriteError[] = "write error";

const WORD kBitmapType = 0x4D42;  // "BM"

// Bytes of the file from where it stands to its end.
DWORD RemainingBytes(CFile* pFile)
{
    DWORD nLength = pFile->GetLength();
    DWORD nPosition = pFile->GetPosition();
    return nPosition < nLength ? nLength - nPosition : 0;
}

const char* MessageFor(DibVerdict verdict)
{
    return verdict == dibShort ? kTextReadError : kTextInvalid;
}
}  // namespace

void CDib::Serialize(CArchive& ar)
{
    ar.Flush();
    if (ar.IsLoading())
        LoadFromFile(ar.GetFile());
    else
        StoreToFile(ar.GetFile());
}

BOOL CDib::LoadFromFile(CFile* pFile)
{
    FreeAll();
    const char* pszRefusal = nullptr;
    try {
        BITMAPFILEHEADER bfh;
        if (pFile->Read(&bfh, kFileHeaderSize) < kFileHeaderSize) {
            AfxMessageBox(kTextFileHeaderShort);
            return FALSE;
        }
        if (bfh.bfType != kBitmapType) {
            AfxMessageBox(kTextInvalid);
            return FALSE;
        }
        DWORD cbRest = RemainingBytes(pFile);
        DibVerdict verdict = CheckFileHeader(bfh, cbRest);
        if (verdict != dibAccept) {
            AfxMessageBox(MessageFor(verdict));
            return FALSE;
        }

        DWORD cbBlock = bfh.bfOffBits - kFileHeaderSize;
        // Both blocks are cleared, so that what an exception below leaves unread holds no
        // stray bytes of the heap (the object keeps them, and draws the pixels).
        m_pInfo = reinterpret_cast<BITMAPINFOHEADER*>(new BYTE[cbBlock]());
        m_nBitsOwner = ownerHeap;
        m_nInfoOwner = ownerHeap;
        if (pFile->Read(m_pInfo, cbBlock) != cbBlock) {
            pszRefusal = kTextReadError;
        } else {
            verdict = CheckInfoHeader(*m_pInfo, cbBlock, cbRest - cbBlock);
            if (verdict != dibAccept)
                pszRefusal = MessageFor(verdict);
        }

        if (pszRefusal == nullptr) {
            ComputeLayout();
            m_pBits = new BYTE[m_cbBits]();
            if (pFile->Read(m_pBits, m_cbBits) != m_cbBits)
                pszRefusal = kTextReadError;
        }
        if (pszRefusal == nullptr) {
            CountColorEntries(m_pInfo->biBitCount);
            BuildPalette();
        }
    } catch (CException* e) {
        // The object keeps the blocks it has read so far, without colours or palette (the
        // palette's own allocation is the last that can fail); the next FreeAll frees them.
        m_nColors = 0;
        AfxMessageBox(kTextReadError);
        e->Delete();
        return FALSE;
    }
    if (pszRefusal != nullptr) {
        FreeAll();
        AfxMessageBox(pszRefusal);
        return FALSE;
    }
    return TRUE;
}

BOOL CDib::StoreToFile(CFile* pFile)
{
    if (m_pInfo == nullptr) {
        AfxMessageBox(kTextWriteError);
        return FALSE;
    }
    DWORD cbHeader = kInfoHeaderSize + kColorEntrySize * static_cast<DWORD>(m_nColors);
    BITMAPFILEHEADER bfh;
    memset(&bfh, 0, sizeof bfh);
    bfh.bfType = kBitmapType;
    bfh.bfSize = kFileHeaderSize + cbHeader + m_cbBits;
    bfh.bfOffBits = kFileHeaderSize + cbHeader;
    try {
        pFile->Write(&bfh, kFileHeaderSize);
        pFile->Write(m_pInfo, cbHeader);
        pFile->Write(m_pBits, m_cbBits);
    } catch (CException* e) {
        AfxMessageBox(kTextWriteError);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
