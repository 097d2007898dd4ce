// AsPlayer.dll, the setup's plug-in that starts the game from the finish page as the player:
//
//   AsPlayer::Start FILE DIRECTORY    pushes "desktop", "direct" or "failed"
//
// The plug-in interface of an ANSI NSIS setup: the function's arguments are popped from
// NSIS's stack of strings, its answer pushed there. Linked without a C runtime (the setup
// unpacks it on every Windows from 95 on); its only import is kernel32.
#include "disc/asplayer/DesktopShell.h"
#include "disc/asplayer/StartRoute.h"
#include "afx/CModule.h"
#include "afx/COwned.h"
#include <nsis/pluginapi.h>

namespace {

// TokenElevation and its answer, from Vista's headers: the plug-in is built for Windows 95.
const int kTokenElevation = 20;
struct TokenElevationInfo {
    DWORD TokenIsElevated;
};

// TokenUser's answer: the SID follows the structure, at most 68 bytes (SECURITY_MAX_SID_SIZE).
union TokenUserInfo {
    TOKEN_USER user;
    BYTE ab[sizeof(TOKEN_USER) + 68];
};

// advapi32's token functions, looked up rather than imported, so that the plug-in loads on
// any Windows 95 (which has no tokens); the setup has advapi32 loaded.
struct TokenFunctions {
    BOOL(WINAPI* pfnOpenProcessToken)(HANDLE, DWORD, HANDLE*);
    BOOL(WINAPI* pfnGetTokenInformation)(HANDLE, int, void*, DWORD, DWORD*);
    BOOL(WINAPI* pfnEqualSid)(PSID, PSID);

    bool Look()
    {
        HMODULE hAdvapi = ::GetModuleHandleA("advapi32.dll");
        return AfxGetProc(hAdvapi, "OpenProcessToken", pfnOpenProcessToken) &&
               AfxGetProc(hAdvapi, "GetTokenInformation", pfnGetTokenInformation) &&
               AfxGetProc(hAdvapi, "EqualSid", pfnEqualSid);
    }
    // The token of hProcess, for queries; null when it cannot be opened.
    HANDLE Open(HANDLE hProcess) const
    {
        HANDLE hToken = nullptr;
        return pfnOpenProcessToken(hProcess, TOKEN_QUERY, &hToken) ? hToken : nullptr;
    }
    bool Elevated(HANDLE hToken, bool& bElevated) const
    {
        TokenElevationInfo elevation = {};
        DWORD cb = 0;
        if (!pfnGetTokenInformation(hToken, kTokenElevation, &elevation, sizeof elevation, &cb))
            return false;
        bElevated = elevation.TokenIsElevated != 0;
        return true;
    }
    bool User(HANDLE hToken, TokenUserInfo& info) const
    {
        DWORD cb = 0;
        return pfnGetTokenInformation(hToken, TokenUser, &info, sizeof info, &cb) != FALSE;
    }
};

// Asked of the process's own token. Windows before Vista know no elevation (NT 4 to XP
// answer the query with an error, 95 to ME have no tokens): never elevated there.
BOOL IsElevated()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    TokenFunctions token;
    if (!::GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
        version.dwMajorVersion < 6 || !token.Look())
        return FALSE;
    CHandle hToken(token.Open(::GetCurrentProcess()));
    bool bElevated = false;
    return hToken != nullptr && token.Elevated(hToken, bElevated) && bElevated;
}

// Asked only when elevated (Vista and later): the shell's process is the owner of the shell
// window. Its token is compared with ours by account and elevation, what decides where the
// game's settings and saves go and what it may write. user32 is the setup's own.
BOOL ShellHasOurRights()
{
    HMODULE hUser = ::GetModuleHandleA("user32.dll");
    HWND(WINAPI * pfnGetShellWindow)() = nullptr;
    DWORD(WINAPI * pfnGetWindowThreadProcessId)(HWND, DWORD*) = nullptr;
    TokenFunctions token;
    if (!AfxGetProc(hUser, "GetShellWindow", pfnGetShellWindow) ||
        !AfxGetProc(hUser, "GetWindowThreadProcessId", pfnGetWindowThreadProcessId) ||
        !token.Look())
        return FALSE;
    HWND hShell = pfnGetShellWindow();
    if (hShell == nullptr)
        return TRUE;
    DWORD dwShell = 0;
    pfnGetWindowThreadProcessId(hShell, &dwShell);
    // PROCESS_QUERY_LIMITED_INFORMATION (Vista): enough for the token of a process of a
    // lower integrity level.
    const DWORD kQueryLimited = 0x1000;
    CHandle hShellProcess(::OpenProcess(kQueryLimited, FALSE, dwShell));
    if (hShellProcess == nullptr)
        return FALSE;
    CHandle hShellToken(token.Open(hShellProcess));
    CHandle hOwnToken(token.Open(::GetCurrentProcess()));
    TokenUserInfo shellUser;
    TokenUserInfo ownUser;
    bool bShellElevated = false;
    bool bOwnElevated = false;
    return hShellToken != nullptr && hOwnToken != nullptr &&
           token.User(hShellToken, shellUser) && token.User(hOwnToken, ownUser) &&
           token.Elevated(hShellToken, bShellElevated) && token.Elevated(hOwnToken, bOwnElevated) &&
           token.pfnEqualSid(shellUser.user.User.Sid, ownUser.user.User.Sid) &&
           bShellElevated == bOwnElevated;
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

const StartSystem kSystem = { &IsElevated, &ShellHasOurRights, &StartThroughDesktopShell, &StartDirectly };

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
    if (Pop(ppStackTop, szFile, MAX_PATH) && Pop(ppStackTop, szDirectory, MAX_PATH)) {
        switch (StartAsPlayer(szFile, szDirectory, kSystem)) {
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
