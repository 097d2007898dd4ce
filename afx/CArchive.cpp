// CArchive's buffer and object records.
#include "afx/CArchive.h"

#include <string.h>

#include "afx/CException.h"
#include "afx/CFile.h"

namespace {
// Moves bytes between a CFile and one heap buffer, in the direction fixed at construction, and
// builds the object records on top of that. While storing, the span from m_lpBufCur to m_lpBufMax
// is free room; while loading, it is data read ahead and not yet handed out. Flush empties that
// buffer in either direction, and WriteObject and ReadObject must handle the record's fields in
// the same order.
const UINT kMaxClassName = 255;
}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, UINT nBufSize)
    : m_pFile(pFile),
      m_nMode(nMode),
      m_lpBufStart(new BYTE[nBufSize != 0 ? nBufSize : 1]),
      m_lpBufMax(nullptr),
      m_lpBufCur(nullptr),
      m_nBufSize(nBufSize != 0 ? nBufSize : 1)
{
    m_lpBufCur = m_lpBufStart;
    // Loading starts with an empty span, which makes the first Read go to the file.
    m_lpBufMax = IsStoring() ? m_lpBufStart + m_nBufSize : m_lpBufStart;
}

CArchive::~CArchive()
{
    // After Close the file pointer is null and nothing is written here.
    if (m_pFile != nullptr && IsStoring()) {
        // An exception that left the destructor would end the program.
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
    delete[] m_lpBufStart;
}

void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Flush()
{
    if (IsStoring()) {
        UINT nPending = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
        // Reset before the write: if that throws, the destructor's Flush finds nothing pending and
        // does not write the same bytes again.
        m_lpBufCur = m_lpBufStart;
        if (nPending != 0)
            m_pFile->Write(m_lpBufStart, nPending);
    } else {
        // With 4096 bytes read ahead and 100 handed out, the file goes back by 3996.
        LONG nAhead = static_cast<LONG>(m_lpBufMax - m_lpBufCur);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        if (nAhead != 0)
            m_pFile->Seek(-nAhead, CFile::current);
    }
}

void CArchive::FillBuffer()
{
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
    m_lpBufMax += m_pFile->Read(m_lpBufStart, m_nBufSize);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    BYTE* pDest = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax) {
        UINT nBuffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (nBuffered == 0) {
            // Large requests go straight to the file, not through the buffer.
            if (nMax - nDone >= m_nBufSize) {
                // Reached only with the buffer empty, so the order of bytes holds. With a
                // 4096-byte buffer holding 96, a request for 5000 copies 96, then reads 4904
                // directly.
                UINT nRead = m_pFile->Read(pDest + nDone, nMax - nDone);
                nDone += nRead;
                break;
            }
            FillBuffer();
            nBuffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
            if (nBuffered == 0)
                break;
        }
        UINT nCopy = nMax - nDone < nBuffered ? nMax - nDone : nBuffered;
        memcpy(pDest + nDone, m_lpBufCur, nCopy);
        m_lpBufCur += nCopy;
        nDone += nCopy;
    }
    return nDone;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    const BYTE* pSrc = static_cast<const BYTE*>(lpBuf);
    UINT nRoom = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (nMax <= nRoom) {
        memcpy(m_lpBufCur, pSrc, nMax);
        m_lpBufCur += nMax;
        return;
    }
    // Earlier bytes must reach the file before a large block that bypasses the buffer; a smaller
    // block then fits from the buffer's start.
    Flush();
    if (nMax >= m_nBufSize) {
        m_pFile->Write(pSrc, nMax);
        return;
    }
    memcpy(m_lpBufCur, pSrc, nMax);
    m_lpBufCur += nMax;
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (pOb == nullptr) {
        *this << static_cast<WORD>(0);
        return;
    }
    const CRuntimeClass* pClass = pOb->GetRuntimeClass();
    // Length 0 is refused because it marks a null pointer in the stream.
    size_t nLength = strlen(pClass->m_lpszClassName);
    if (nLength == 0 || nLength > kMaxClassName)
        AfxThrowArchiveException(CArchiveException::badClass);
    *this << static_cast<WORD>(nLength);
    Write(pClass->m_lpszClassName, static_cast<UINT>(nLength));
    *this << static_cast<WORD>(pClass->m_wSchema);
    // A class may flush and then write straight to the file (a bitmap does); its data
    // still follows this record in the stream.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRequested)
{
    WORD nLength = 0;
    *this >> nLength;
    if (nLength == 0)
        return nullptr;
    // Checked before the name is read, since szName holds 255 characters and the terminator.
    if (nLength > kMaxClassName)
        AfxThrowArchiveException(CArchiveException::badClass);
    char szName[kMaxClassName + 1];
    ReadExactly(szName, nLength);
    szName[nLength] = '\0';
    WORD wSchema = 0;
    *this >> wSchema;

    const CRuntimeClass* pClass = CRuntimeClass::FromName(szName);
    if (pClass == nullptr || pClass->m_pfnCreateObject == nullptr ||
        (pClassRequested != nullptr && !pClass->IsDerivedFrom(pClassRequested)))
        AfxThrowArchiveException(CArchiveException::badClass);
    if (wSchema != pClass->m_wSchema)
        AfxThrowArchiveException(CArchiveException::badSchema);

    CObject* pOb = pClass->CreateObject();
    // Until it is returned the new object belongs to this method, so a failed load deletes it and
    // passes the same exception on.
    try {
        pOb->Serialize(*this);
    } catch (...) {
        delete pOb;
        throw;
    }
    return pOb;
}
