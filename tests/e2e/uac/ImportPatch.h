// What the DLLs that the end-to-end tests load into a running launcher share: changing the
// launcher's own import table, so that its calls (and none of the system's) answer otherwise.
#pragma once
#include <windows.h>
#include <string.h>

// Puts pfnNew into the main program's import table entry for pszDll!pszName; the entry it
// held before, or nullptr when the program does not import that function.
inline void* PatchImport(const char* pszDll, const char* pszName, void* pfnNew)
{
    BYTE* pBase = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
    auto* pDos = reinterpret_cast<IMAGE_DOS_HEADER*>(pBase);
    auto* pNt = reinterpret_cast<IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* pDesc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
         dir.VirtualAddress != 0 && pDesc->Name != 0; ++pDesc) {
        if (lstrcmpiA(reinterpret_cast<char*>(pBase + pDesc->Name), pszDll) != 0)
            continue;
        auto* pNames = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->OriginalFirstThunk);
        auto* pSlots = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->FirstThunk);
        for (; pNames->u1.AddressOfData != 0; ++pNames, ++pSlots) {
            if (IMAGE_SNAP_BY_ORDINAL(pNames->u1.Ordinal))
                continue;
            auto* pImport = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(pBase + pNames->u1.AddressOfData);
            if (strcmp(reinterpret_cast<char*>(pImport->Name), pszName) != 0)
                continue;
            DWORD dwOld = 0;
            ::VirtualProtect(&pSlots->u1.Function, sizeof(void*), PAGE_READWRITE, &dwOld);
            void* pfnOld = reinterpret_cast<void*>(pSlots->u1.Function);
            pSlots->u1.Function = reinterpret_cast<DWORD_PTR>(pfnNew);
            ::VirtualProtect(&pSlots->u1.Function, sizeof(void*), dwOld, &dwOld);
            return pfnOld;
        }
    }
    return nullptr;
}

inline bool IsLauncher()
{
    char szModule[MAX_PATH];
    DWORD cch = ::GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    return cch >= 11 && cch < MAX_PATH && lstrcmpiA(szModule + cch - 11, "INSTALL.EXE") == 0;
}
