// CString's storage: one heap block per non-empty string, allocated through the class
// library's operator new (which raises CMemoryException when the heap is exhausted).
#include "afx/CString.h"
#include "afx/AfxResource.h"
#include "afx/CWinApp.h"
#include <string.h>

namespace {
// Its address marks a string that owns no heap block. Every release compares against it first,
// because this array must not reach delete[].
char s_szEmpty[1] = "";
}

CString::CString() : m_pchData(s_szEmpty), m_nLength(0) {}

// The default constructor runs first because Assign releases the old m_pchData, which must already
// be valid.
CString::CString(const char* psz) : CString() { *this = psz; }

CString::CString(const char* pch, int nLength) : CString() { Assign(pch, nLength); }

CString::CString(const CString& other) : CString() { Assign(other.m_pchData, other.m_nLength); }

CString::~CString()
{
    if (m_pchData != s_szEmpty)
        delete[] m_pchData;
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Assign(other.m_pchData, other.m_nLength);
    return *this;
}

CString& CString::operator=(const char* psz)
{
    return Assign(psz, psz ? static_cast<int>(strlen(psz)) : 0);
}

CString& CString::operator+=(const char* psz)
{
    return Append(psz, psz ? static_cast<int>(strlen(psz)) : 0);
}

CString& CString::Assign(const char* pch, int nLength)
{
    char* pNew = s_szEmpty;
    if (nLength > 0) {
        // The new block is made and filled before the old one is released. If new raises, the
        // string keeps its value, and pch may point into this string's own text.
        pNew = new char[nLength + 1];
        memcpy(pNew, pch, nLength);
        pNew[nLength] = '\0';
    }
    if (m_pchData != s_szEmpty)
        delete[] m_pchData;
    m_pchData = pNew;
    m_nLength = nLength > 0 ? nLength : 0;
    return *this;
}

CString& CString::Append(const char* pch, int nLength)
{
    if (nLength <= 0)
        return *this;
    // The old text stays alive until both parts are copied, so s += s works: "ab" gives a block of
    // 2 + 2 + 1 bytes holding "abab".
    char* pNew = new char[m_nLength + nLength + 1];
    memcpy(pNew, m_pchData, m_nLength);
    memcpy(pNew + m_nLength, pch, nLength);
    pNew[m_nLength + nLength] = '\0';
    if (m_pchData != s_szEmpty)
        delete[] m_pchData;
    m_pchData = pNew;
    m_nLength += nLength;
    return *this;
}

BOOL CString::LoadString(UINT nID)
{
    // A string-table entry is at most 65535 characters; read it straight from the resource
    // block so no fixed buffer limits it.
    const WORD* pBlock = static_cast<const WORD*>(
        AfxLockResource(AfxGetResourceHandle(), MAKEINTRESOURCEA((nID >> 4) + 1), RT_STRING));
    // String tables are stored in blocks of 16, numbered from 1. String 35 is in block (35 >> 4) +
    // 1 = 3, at index 35 & 15 = 3.
    if (pBlock == nullptr) {
        Assign(nullptr, 0);
        return FALSE;
    }
    // Entries have no index: each is a length word followed by that many wide characters, so the
    // ones before ours are stepped over. An unused slot is a lone zero length.
    for (UINT i = 0; i < (nID & 15); ++i)
        pBlock += 1 + *pBlock;
    int cchWide = *pBlock;
    // The first call only measures. The byte count can differ from cchWide in a multi-byte code
    // page, and as the length is passed explicitly, no terminator is included.
    int cb = ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(pBlock + 1), cchWide,
                                   nullptr, 0, nullptr, nullptr);
    // An unused slot has length 0, which converts to 0 bytes, so it is reported like a missing
    // block.
    if (cb <= 0) {
        Assign(nullptr, 0);
        return FALSE;
    }
    char* pNew = new char[cb + 1];
    ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(pBlock + 1), cchWide,
                          pNew, cb, nullptr, nullptr);
    pNew[cb] = '\0';
    if (m_pchData != s_szEmpty)
        delete[] m_pchData;
    m_pchData = pNew;
    m_nLength = cb;
    return TRUE;
}

bool operator==(const CString& a, const char* b)
{
    // A null b equals an empty string.
    return strcmp(a, b ? b : "") == 0;
}
