// CModule: a DLL loaded with LoadLibrary for as long as the object lives, and the typed
// look-up of its functions. Programs that must start on systems lacking a DLL or a
// function load it so instead of importing it.
#pragma once
#include "afx/COwned.h"

// Looks pszName up in hModule and stores it as pfn's type; false when it is not there.
template <class Fn>
bool AfxGetProc(HMODULE hModule, const char* pszName, Fn& pfn)
{
    pfn = hModule == nullptr
              ? nullptr
              : reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
    return pfn != nullptr;
}

class CModule {
public:
    explicit CModule(const char* pszName) : m_hModule(::LoadLibraryA(pszName)) {}

    operator HMODULE() const { return m_hModule; }
    template <class Fn>
    bool GetProc(const char* pszName, Fn& pfn) const
    {
        return AfxGetProc(static_cast<HMODULE>(m_hModule), pszName, pfn);
    }

private:
    static void Free(HMODULE h) { ::FreeLibrary(h); }
    COwned<HMODULE, &CModule::Free> m_hModule;
};
