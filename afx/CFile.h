// CFile: an owning wrapper of a Win32 file handle, with the class library's error rule:
// input and output errors are raised as CFileException, a short read at the end is not.
// The operations are virtual so that a test can stand a file of its own in.
#pragma once
#include <windows.h>

class CFileException;

class CFile {
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,      // create, or truncate an existing file
        modeNoTruncate = 0x2000,  // with modeCreate: keep an existing file as it is
    };
    enum SeekPosition { begin = FILE_BEGIN, current = FILE_CURRENT, end = FILE_END };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE when the file cannot be opened; *pError (when given) then says why.
    virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Closes the handle; a failure to close raises CFileException.
    virtual void Close();

    // The number of bytes read: fewer than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes or raises.
    virtual void Write(const void* lpBuf, UINT nCount);
    // The new position from the start of the file.
    virtual DWORD Seek(LONG lOff, UINT nFrom);
    virtual DWORD GetPosition() const;
    // Lengths beyond 4 GB - 1 are reported as 4 GB - 1.
    virtual DWORD GetLength() const;

    DWORD SeekToBegin() { return Seek(0, begin); }
    DWORD SeekToEnd() { return Seek(0, end); }

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
