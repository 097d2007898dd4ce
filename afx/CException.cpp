// Exception classes and the helpers that throw them.
#include "afx/CException.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
// Constant-initialised (constexpr constructors), so it is ready before any allocation can
// fail, and throwing it allocates nothing. Not auto-delete: Delete() leaves it alone.
CMemoryException s_memoryException(FALSE);
}  // namespace

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

int CFileException::OsErrorToCause(LONG lOsError)
{
    switch (lOsError) {
    case ERROR_FILE_NOT_FOUND:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return badPath;
    case ERROR_ACCESS_DENIED:
        return accessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return sharingViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    default:
        return genericException;
    }
}

void AfxThrowMemoryException()
{
    throw static_cast<CException*>(&s_memoryException);
}

void AfxThrowFileException(int cause, LONG lOsError)
{
    throw static_cast<CException*>(new CFileException(cause, lOsError));
}

void AfxThrowArchiveException(int cause)
{
    throw static_cast<CException*>(new CArchiveException(cause));
}
