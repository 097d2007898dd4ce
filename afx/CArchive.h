// CArchive: a buffered stream over a CFile, either loading or storing, with the object
// records that let a reader create objects by class name.
//
// Values are little-endian, as they lie in memory. An object is written as
//     WORD n       0 for a null pointer (nothing follows), else the length of the class
//                  name, 1 to 255
//     n bytes      the class name, without terminator
//     WORD schema  the class's schema number
//     ...          whatever the class's Serialize writes
// There are no back references: an object written twice is written twice.
#pragma once
#include <windows.h>

#include "afx/CObject.h"

class CFile;

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // The archive borrows the file; it must stay open for the archive's life.
    CArchive(CFile* pFile, UINT nMode, UINT nBufSize = 4096);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // A storing archive writes out its buffer; a write error is lost here (Close reports it).
    ~CArchive();

    // Flushes and detaches from the file.
    void Close();

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes out what is buffered. Loading: seeks the file back over what was read
    // ahead but not handed out. Either way the file then stands where the stream stands.
    void Flush();

    // The number of bytes read, fewer than nMax only at the end of the stream.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    void WriteObject(const CObject* pOb);
    // The next object, created through its class record; it must be of pClassRequested's
    // kind (or pClassRequested is null). Raises CArchiveException for an unknown class,
    // one that cannot be created, of the wrong kind or of another schema.
    CObject* ReadObject(const CRuntimeClass* pClassRequested);

    CArchive& operator<<(BYTE by) { Write(&by, sizeof by); return *this; }
    CArchive& operator<<(WORD w) { Write(&w, sizeof w); return *this; }
    CArchive& operator<<(DWORD dw) { Write(&dw, sizeof dw); return *this; }
    CArchive& operator<<(LONG l) { Write(&l, sizeof l); return *this; }
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }

    // A stream that ends inside a value raises CArchiveException::endOfFile.
    CArchive& operator>>(BYTE& by) { ReadExactly(&by, sizeof by); return *this; }
    CArchive& operator>>(WORD& w) { ReadExactly(&w, sizeof w); return *this; }
    CArchive& operator>>(DWORD& dw) { ReadExactly(&dw, sizeof dw); return *this; }
    CArchive& operator>>(LONG& l) { ReadExactly(&l, sizeof l); return *this; }
    CArchive& operator>>(CObject*& pOb) { pOb = ReadObject(nullptr); return *this; }

private:
    void ReadExactly(void* lpBuf, UINT nCount);
    void FillBuffer();

    CFile* m_pFile;
    UINT m_nMode;
    BYTE* m_lpBufStart;  // owned
    BYTE* m_lpBufMax;    // loading: end of what was read ahead; storing: end of the buffer
    BYTE* m_lpBufCur;    // next byte to hand out or to fill
    UINT m_nBufSize;
};
