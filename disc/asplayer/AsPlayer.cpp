// AsPlayer.dll, the setup's plug-in that starts the game from the finish page as the player:
//
//   AsPlayer::Start [/direct] FILE DIRECTORY    pushes "desktop", "direct" or "failed"
//
// /direct: never through the desktop's shell (the program then inherits the setup's
// environment, which the shell's start does not pass on).
// The plug-in interface of an ANSI NSIS setup: the function's arguments are popped from
// NSIS's stack of strings, its answer pushed there. Linked without a C runtime (the setup
// unpacks it on every Windows from 95 on); its only import is kernel32.
#include "disc/asplayer/DesktopShell.h"
#include "disc/asplayer/StartRoute.h"
#include "afx/COwned.h"
#include <nsis/pluginapi.h>

namespace {

// TokenElevation and its answer, from Vista's headers: the plug-in is built for Windows 95.
const int kTokenElevation = 20;
struct TokenElevationInfo {
    DWORD TokenIsElevated;
};

inline void CloseHandleOf(HANDLE h) { ::CloseHandle(h); }
using CHandle = COwned<HANDLE, &CloseHandleOf>;

// Asked of the process's own token. Windows before Vista know no elevation (NT 4 to XP
// answer the query with an error, 95 to ME have no tokens): never elevated there. advapi32
// is looked up, not imported, so that the plug-in loads on any Windows 95.
BOOL IsElevated()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!::GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
        version.dwMajorVersion < 6)
        return FALSE;
    HMODULE hAdvapi = ::GetModuleHandleA("advapi32.dll");
    if (hAdvapi == nullptr)
        return FALSE;
    using OpenProcessTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE*);
    using GetTokenInformationFn = BOOL(WINAPI*)(HANDLE, int, void*, DWORD, DWORD*);
    auto pfnOpen = reinterpret_cast<OpenProcessTokenFn>(
        reinterpret_cast<void*>(::GetProcAddress(hAdvapi, "OpenProcessToken")));
    auto pfnQuery = reinterpret_cast<GetTokenInformationFn>(
        reinterpret_cast<void*>(::GetProcAddress(hAdvapi, "GetTokenInformation")));
    HANDLE hToken = nullptr;
    if (pfnOpen == nullptr || pfnQuery == nullptr ||
        !pfnOpen(::GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return FALSE;
    CHandle token(hToken);
    TokenElevationInfo elevation = {};
    DWORD cb = 0;
    return pfnQuery(token, kTokenElevation, &elevation, sizeof elevation, &cb) &&
           elevation.TokenIsElevated != 0;
}

// As the setup's own Exec starts a program: the quoted file as the command line, no
// inherited handles, the given current directory.
BOOL StartDirectly(const char* pszFile, const char* pszDirectory)
{
    char szCommandLine[MAX_PATH + 3];
    int cch = ::lstrlenA(pszFile);
    if (cch + 3 > static_cast<int>(sizeof szCommandLine))
        return FALSE;
    szCommandLine[0] = '"';
    ::lstrcpyA(szCommandLine + 1, pszFile);
    szCommandLine[cch + 1] = '"';
    szCommandLine[cch + 2] = '\0';
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, szCommandLine, nullptr, nullptr, FALSE, 0, nullptr,
                          pszDirectory, &si, &pi))
        return FALSE;
    // The game is on its own: the setup does not wait for it.
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return TRUE;
}

const StartSystem kSystem = { &IsElevated, &StartThroughDesktopShell, &StartDirectly };

// NSIS's stack: each entry a block of GlobalAlloc holding the link and string_size bytes
// of text.
bool Pop(stack_t** ppTop, char* pszOut, int cchOut)
{
    stack_t* pEntry = *ppTop;
    if (pEntry == nullptr)
        return false;
    ::lstrcpynA(pszOut, pEntry->text, cchOut);
    *ppTop = pEntry->next;
    ::GlobalFree(pEntry);
    return true;
}

void Push(stack_t** ppTop, int cchString, const char* psz)
{
    stack_t* pEntry = static_cast<stack_t*>(
        ::GlobalAlloc(GPTR, sizeof(stack_t) + static_cast<SIZE_T>(cchString)));
    if (pEntry == nullptr)
        return;
    ::lstrcpynA(pEntry->text, psz, cchString);
    pEntry->next = *ppTop;
    *ppTop = pEntry;
}

}  // namespace

extern "C" {

__declspec(dllexport) void __cdecl Start(HWND hwndParent, int cchString, char* pszVariables,
                                         stack_t** ppStackTop, extra_parameters* pExtra)
{
    char szFile[MAX_PATH];
    char szDirectory[MAX_PATH];
    const char* pszRoute = "failed";
    bool bDirectOnly = false;
    bool bRead = Pop(ppStackTop, szFile, MAX_PATH);
    if (bRead && ::lstrcmpiA(szFile, "/direct") == 0) {
        bDirectOnly = true;
        bRead = Pop(ppStackTop, szFile, MAX_PATH);
    }
    if (bRead && Pop(ppStackTop, szDirectory, MAX_PATH)) {
        switch (StartAsPlayer(szFile, szDirectory, bDirectOnly, kSystem)) {
        case kStartedThroughDesktop: pszRoute = "desktop"; break;
        case kStartedDirectly: pszRoute = "direct"; break;
        case kNotStarted: break;
        }
    }
    Push(ppStackTop, cchString, pszRoute);
}

// The entry point (no C runtime start-up to run): nothing to set up or tear down.
__attribute__((used)) BOOL WINAPI DllMain(HINSTANCE, DWORD, void*)
{
    return TRUE;
}

}  // extern "C"
