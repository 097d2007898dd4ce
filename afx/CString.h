// CString: a heap-held, zero-terminated single-byte string, enough for the launcher's texts.
#pragma once
#include <windows.h>

class CString {
public:
    CString();
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(const CString& other);
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(const char* psz);
    CString& operator+=(const char* psz);
    CString& operator+=(const CString& other) { return Append(other.m_pchData, other.m_nLength); }

    int GetLength() const { return m_nLength; }
    BOOL IsEmpty() const { return m_nLength == 0; }
    operator const char*() const { return m_pchData; }

    // Loads string nID from the program's string table; an absent string gives "" and FALSE.
    BOOL LoadString(UINT nID);

private:
    CString& Assign(const char* pch, int nLength);
    CString& Append(const char* pch, int nLength);

    char* m_pchData;  // never null: an empty string points at a shared "" literal
    int m_nLength;
};

bool operator==(const CString& a, const char* b);
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
