// CComApartment: entering and leaving the thread's apartment.
#include "afx/CComApartment.h"
#include "afx/CModule.h"
#include <objbase.h>

CComApartment::CComApartment(HMODULE hOle32)
{
    HRESULT(WINAPI * pfnInitialize)(void*, DWORD) = nullptr;
    void(WINAPI * pfnUninitialize)() = nullptr;
    if (!AfxGetProc(hOle32, "CoInitializeEx", pfnInitialize) ||
        !AfxGetProc(hOle32, "CoUninitialize", pfnUninitialize))
        return;
    // S_FALSE (the thread is in such an apartment already) is balanced as S_OK is. A thread
    // in another kind of apartment (RPC_E_CHANGED_MODE) keeps it: it serves out-of-process
    // calls as well, and is not ours to end.
    if (SUCCEEDED(pfnInitialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        m_pfnUninitialize = pfnUninitialize;
}

CComApartment::~CComApartment()
{
    if (m_pfnUninitialize != nullptr)
        m_pfnUninitialize();
}
