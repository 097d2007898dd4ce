// Reaching the program's resources.
#include "afx/AfxResource.h"

// Each step runs only if the one before it gave a handle, so a failed find or load comes out as
// null.
void* AfxLockResource(HINSTANCE hInst, LPCSTR lpszName, LPCSTR lpszType)
{
    HRSRC hRes = ::FindResourceA(hInst, lpszName, lpszType);
    HGLOBAL hData = hRes ? ::LoadResource(hInst, hRes) : nullptr;
    return hData ? ::LockResource(hData) : nullptr;
}
