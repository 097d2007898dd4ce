// Choosing the language of a program's texts.
#include "afx/AfxLanguage.h"

int AfxChooseLanguage(LANGID wUser, const LANGID* pIds, int nIds)
{
    for (int i = 0; i < nIds; ++i)
        if (pIds[i] == wUser)
            return i;
    for (int i = 0; i < nIds; ++i)
        if (PRIMARYLANGID(pIds[i]) == PRIMARYLANGID(wUser))
            return i;
    return 0;
}

LANGID AfxGetUserLanguage()
{
    // Looked up at run time: Windows 95 to ME and NT 4.0 lack it.
    typedef LANGID(WINAPI * UiLanguageFn)();
    HMODULE hKernel = ::GetModuleHandleA("kernel32.dll");
    UiLanguageFn pfnUiLanguage = hKernel ? reinterpret_cast<UiLanguageFn>(reinterpret_cast<void*>(
                                               ::GetProcAddress(hKernel, "GetUserDefaultUILanguage")))
                                         : nullptr;
    return pfnUiLanguage ? pfnUiLanguage() : ::GetUserDefaultLangID();
}
