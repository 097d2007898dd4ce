// high-contrast-on.dll: loaded into a running launcher by the end-to-end tests, it makes the
// launcher's SystemParametersInfoA answer that the user has high contrast on, which Wine
// cannot set (its SPI_SETHIGHCONTRAST does nothing). Every other question is passed on.
// Only INSTALL.EXE's import table is changed; nothing is done in any other program.
#include <windows.h>
#include "../uac/ImportPatch.h"

namespace {

decltype(&::SystemParametersInfoA) s_pfnSystemParametersInfoA;

BOOL WINAPI SystemParametersInfoHighContrast(UINT uAction, UINT uParam, PVOID pvParam, UINT fWinIni)
{
    if (uAction != SPI_GETHIGHCONTRAST)
        return s_pfnSystemParametersInfoA(uAction, uParam, pvParam, fWinIni);
    auto* pHighContrast = static_cast<HIGHCONTRASTA*>(pvParam);
    pHighContrast->dwFlags = HCF_HIGHCONTRASTON | HCF_AVAILABLE;
    pHighContrast->lpszDefaultScheme = nullptr;
    return TRUE;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason != DLL_PROCESS_ATTACH || !IsLauncher())
        return TRUE;
    s_pfnSystemParametersInfoA = reinterpret_cast<decltype(s_pfnSystemParametersInfoA)>(PatchImport(
        "USER32.dll", "SystemParametersInfoA", reinterpret_cast<void*>(&SystemParametersInfoHighContrast)));
    // Refusing to load tells the test that the launcher was not changed as it asked.
    return s_pfnSystemParametersInfoA != nullptr;
}
