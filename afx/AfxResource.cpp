// Reaching the program's resources.
#include "afx/AfxResource.h"

#if defined(AFX_RESOURCE_LANGUAGES)
namespace {
// The language chosen at start-up; 0 until then.
LANGID s_wResourceLanguage = 0;
}

void AfxSetResourceLanguage(LANGID wLanguage)
{
    s_wResourceLanguage = wLanguage;
}
#endif

void* AfxLockResource(HINSTANCE hInst, LPCSTR lpszName, LPCSTR lpszType)
{
#if defined(AFX_RESOURCE_LANGUAGES)
    // The chosen language's resource; one that exists in one language only (the icon, the
    // picture) is found as the system finds it.
    HRSRC hRes = s_wResourceLanguage != 0
                     ? ::FindResourceExA(hInst, lpszType, lpszName, s_wResourceLanguage)
                     : nullptr;
    if (hRes == nullptr)
        hRes = ::FindResourceA(hInst, lpszName, lpszType);
#else
    HRSRC hRes = ::FindResourceA(hInst, lpszName, lpszType);
#endif
    HGLOBAL hData = hRes ? ::LoadResource(hInst, hRes) : nullptr;
    return hData ? ::LockResource(hData) : nullptr;
}
