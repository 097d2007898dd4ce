// CComApartment: the calling thread in a single-threaded COM apartment, with OLE1 DDE off,
// for the object's lifetime. Shell calls want such an apartment: shell extensions are COM
// objects that expect one, and an OLE1 server's DDE conversation could hang the call.
#pragma once
#include <windows.h>

class CComApartment {
public:
    // hOle32: ole32.dll, loaded by the caller (neither program imports it: Windows 95 without
    // DCOM has no CoInitializeEx). Without it, or without that function, no apartment is
    // entered and the calls that follow fail on their own.
    explicit CComApartment(HMODULE hOle32);
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;
    // Leaves the apartment, if the constructor entered it; ole32 must still be loaded.
    ~CComApartment();

private:
    void(WINAPI* m_pfnUninitialize)() = nullptr;
};
