// The class library's exceptions. They are thrown as pointers and caught as CException*;
// the catcher calls Delete(), which frees heap-made ones and leaves static ones alone:
//     catch (CException* e) { ...; e->Delete(); }
#pragma once
#include "afx/CObject.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    // Ends the catcher's use of the exception: deletes it when it was made with new.
    void Delete();

protected:
    explicit constexpr CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

private:
    BOOL m_bAutoDelete;
};

// Heap exhausted. There is one static instance: making a new one could itself fail.
class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit constexpr CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        accessDenied,
        sharingViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1)
        : m_cause(cause), m_lOsError(lOsError) {}

    // The cause that a Win32 error code stands for.
    static int OsErrorToCause(LONG lOsError);

    int m_cause;
    LONG m_lOsError;  // GetLastError() of the failed call, -1 when there was none
};

// A stream that does not hold what the reader expects.
class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        generic,
        badClass,   // unknown class, not creatable, or not of the kind asked for
        badSchema,  // a schema number other than the class's own
        endOfFile,  // the stream ended inside a value
    };

    explicit CArchiveException(int cause = none) : m_cause(cause) {}

    int m_cause;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1);
[[noreturn]] void AfxThrowArchiveException(int cause);
