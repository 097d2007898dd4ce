// CFile on the Win32 file functions.
#include "afx/CFile.h"

#include "afx/CException.h"

namespace {
// GetLastError is read before anything else can overwrite it. The exception carries both the
// portable cause and the raw code.
[[noreturn]] void ThrowLastError()
{
    LONG lError = static_cast<LONG>(GetLastError());
    AfxThrowFileException(CFileException::OsErrorToCause(lError), lError);
}

DWORD AccessOf(UINT nOpenFlags)
{
    // The access mode is a value in the low two bits, not a flag: modeRead is 0, so there is no
    // bit to test and it arrives at the default.
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD ShareOf(UINT nOpenFlags)
{
    // The share mode must be compared as a whole field: shareDenyRead (0x30) contains the bits of
    // both shareExclusive (0x10) and shareDenyWrite (0x20). With shareExclusive or no share flag
    // the result is 0, and nobody else can open the file meanwhile.
    switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return 0;
    }
}

DWORD CreationOf(UINT nOpenFlags)
{
    // modeNoTruncate counts only together with modeCreate; without modeCreate the file must
    // already exist.
    if (nOpenFlags & CFile::modeCreate)
        return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    return OPEN_EXISTING;
}
}  // namespace

CFile::~CFile()
{
    // Errors on closing are lost here; a caller who cares calls Close() first.
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening gives up the previous file first. Close can raise, so Open may throw here even
    // though a failed open is reported as FALSE.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Close();
    HANDLE hFile = CreateFileA(lpszFileName, AccessOf(nOpenFlags), ShareOf(nOpenFlags), nullptr,
                               CreationOf(nOpenFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        if (pError != nullptr) {
            pError->m_lOsError = static_cast<LONG>(GetLastError());
            pError->m_cause = CFileException::OsErrorToCause(pError->m_lOsError);
        }
        return FALSE;
    }
    m_hFile = hFile;
    return TRUE;
}

void CFile::Close()
{
    HANDLE hFile = m_hFile;
    // The member is cleared before the result is known, so when CloseHandle fails and this raises,
    // the destructor does not close the same handle again. Closing an unopened file does nothing.
    m_hFile = INVALID_HANDLE_VALUE;
    if (hFile != INVALID_HANDLE_VALUE && !CloseHandle(hFile))
        ThrowLastError();
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD nRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr))
        ThrowLastError();
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD nWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
        ThrowLastError();
    // WriteFile can succeed with fewer bytes than asked. There is no error code then, so the
    // exception keeps -1 in m_lOsError.
    if (nWritten != nCount)
        AfxThrowFileException(CFileException::diskFull);
}

DWORD CFile::Seek(LONG lOff, UINT nFrom)
{
    LARGE_INTEGER distance;
    // The offset is widened with its sign, so Seek(-10, end) moves to ten bytes before the end.
    distance.QuadPart = lOff;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom))
        ThrowLastError();
    return static_cast<DWORD>(position.QuadPart);
}

DWORD CFile::GetPosition() const
{
    LARGE_INTEGER zero;
    // A move of zero bytes from the current position reports it and leaves it unchanged.
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<DWORD>(position.QuadPart);
}

DWORD CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    // A 5 GB file gives 0xFFFFFFFF here; a plain cast would keep the low 32 bits and report 1 GB.
    return size.QuadPart > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<DWORD>(size.QuadPart);
}
