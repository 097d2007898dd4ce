// AsPlayer.dll, the setup's plug-in that starts the game from the finish page as the player,
// and gives the game's folders their rights (FolderRights.h); and the uninstaller's, for the
// removal of its own file when it runs in place (OwnFileRemoval.h):
//
//   AsPlayer::Start FILE DIRECTORY    pushes "desktop", "direct" or "failed"
//   AsPlayer::Rights FOLDER           pushes the rights a game's folder there gets (in the
//                                     system's text form), or "" where none are kept
//   AsPlayer::MakeFolder FOLDER       makes it with those rights; pushes them, "" when it
//                                     was made without (none kept there), or "failed"
//   AsPlayer::SetFolderRights FOLDER  gives a folder that is there those rights; pushes as
//                                     MakeFolder
//   AsPlayer::FinalPath PATH          pushes PATH with the links and junctions of the part of
//                                     it that is there resolved (as given where the system
//                                     cannot tell: before Windows Vista)
//   AsPlayer::HoldOwnFile PATH        closes this program's own handles of PATH and holds it for
//                                     removal, shared with nobody; pushes the hold (a handle
//                                     value), "in use" (another program has it open) or "none"
//   AsPlayer::StartHolding HANDLE COMMAND DIRECTORY
//                                     starts COMMAND in DIRECTORY with the hold passed on and
//                                     lets go of it here; pushes "1", or "0" when nothing started
//   AsPlayer::RemoveHeld HANDLE PATH  deletes PATH through the hold; pushes "removed", "in use"
//                                     (its program still runs) or "other" (no hold of PATH)
//
// The plug-in interface of an ANSI NSIS setup: the function's arguments are popped from
// NSIS's stack of strings, its answer pushed there. Linked without a C runtime (the setup
// unpacks it on every Windows from 95 on); its only import is kernel32.
#include "disc/asplayer/DesktopShell.h"
#include "disc/asplayer/FolderRights.h"
#include "disc/asplayer/OwnFileRemoval.h"
#include "disc/asplayer/StartRoute.h"
#include "afx/CModule.h"
#include "afx/COwned.h"
#include <nsis/pluginapi.h>
#include <aclapi.h>
#include <sddl.h>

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

// advapi32's security functions (Windows 2000 and later), looked up as the token's are:
// Windows 95 to ME have none, and NT 4.0 lacks the text form of descriptors.
struct SecurityFunctions {
    BOOL(WINAPI* pfnToDescriptor)(const char*, DWORD, PSECURITY_DESCRIPTOR*, ULONG*);
    BOOL(WINAPI* pfnGetOwner)(PSECURITY_DESCRIPTOR, PSID*, BOOL*);
    BOOL(WINAPI* pfnGetDacl)(PSECURITY_DESCRIPTOR, BOOL*, PACL*, BOOL*);
    DWORD(WINAPI* pfnSetNamed)(char*, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID, PSID, PACL, PACL);

    bool Look()
    {
        // Loaded, not only found: the setup has it loaded, a program that calls the plug-in
        // may not. Left loaded, as the setup leaves it.
        HMODULE hAdvapi = ::LoadLibraryA("advapi32.dll");
        return AfxGetProc(hAdvapi, "ConvertStringSecurityDescriptorToSecurityDescriptorA", pfnToDescriptor) &&
               AfxGetProc(hAdvapi, "GetSecurityDescriptorOwner", pfnGetOwner) &&
               AfxGetProc(hAdvapi, "GetSecurityDescriptorDacl", pfnGetDacl) &&
               AfxGetProc(hAdvapi, "SetNamedSecurityInfoA", pfnSetNamed);
    }
};

bool IsWindowsNT()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    return ::GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// The root of the volume that holds pszFolder ("C:\", or a mount point); the folder need
// not be there. Without GetVolumePathNameA (NT 4.0) its first three characters.
bool VolumeOf(const char* pszFolder, char (&szRoot)[MAX_PATH])
{
    BOOL(WINAPI * pfnVolumePath)(const char*, char*, DWORD) = nullptr;
    if (AfxGetProc(::GetModuleHandleA("kernel32.dll"), "GetVolumePathNameA", pfnVolumePath) &&
        pfnVolumePath(pszFolder, szRoot, MAX_PATH))
        return true;
    if (::lstrlenA(pszFolder) < 3 || pszFolder[1] != ':')
        return false;
    ::lstrcpynA(szRoot, pszFolder, 4);
    return true;
}

BOOL KeepsRights(const char* pszFolder)
{
    SecurityFunctions security;
    char szRoot[MAX_PATH];
    DWORD dwFlags = 0;
    return IsWindowsNT() && security.Look() && VolumeOf(pszFolder, szRoot) &&
           ::GetVolumeInformationA(szRoot, nullptr, 0, nullptr, nullptr, &dwFlags, nullptr, 0) &&
           (dwFlags & FILE_PERSISTENT_ACLS) != 0;
}

BOOL ToDescriptor(const char* pszText, PSECURITY_DESCRIPTOR* ppDescriptor)
{
    SecurityFunctions security;
    return security.Look() && security.pfnToDescriptor(pszText, SDDL_REVISION_1, ppDescriptor, nullptr);
}

void FreeDescriptor(PSECURITY_DESCRIPTOR pDescriptor)
{
    ::LocalFree(pDescriptor);
}

BOOL CreateFolder(const char* pszFolder, SECURITY_ATTRIBUTES* pAttributes)
{
    return ::CreateDirectoryA(pszFolder, pAttributes);
}

BOOL SetRights(const char* pszFolder, PSECURITY_DESCRIPTOR pDescriptor)
{
    SecurityFunctions security;
    PSID pOwner = nullptr;
    PACL pDacl = nullptr;
    BOOL bDefaulted = FALSE;
    BOOL bPresent = FALSE;
    char szFolder[MAX_PATH];
    ::lstrcpynA(szFolder, pszFolder, MAX_PATH);
    return security.Look() && security.pfnGetOwner(pDescriptor, &pOwner, &bDefaulted) &&
           security.pfnGetDacl(pDescriptor, &bPresent, &pDacl, &bDefaulted) && bPresent &&
           security.pfnSetNamed(szFolder, SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                    PROTECTED_DACL_SECURITY_INFORMATION,
                                pOwner, nullptr, pDacl, nullptr) == ERROR_SUCCESS;
}

const FolderSystem kFolderSystem = { &KeepsRights, &ToDescriptor, &FreeDescriptor, &CreateFolder, &SetRights };

const char* RightsAnswer(FolderRightsResult result)
{
    switch (result) {
    case kWithRights: return kGameFolderRights;
    case kWithoutRights: return "";
    case kRightsFailed: break;
    }
    return "failed";
}

// PATH with the links of its deepest part that is there resolved (GetFinalPathNameByHandleA,
// Vista and later); false where that cannot be told.
bool ResolveLinks(const char* pszPath, char (&szOut)[MAX_PATH])
{
    DWORD(WINAPI * pfnFinalPath)(HANDLE, char*, DWORD, DWORD) = nullptr;
    if (!AfxGetProc(::GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA", pfnFinalPath))
        return false;
    char szExisting[MAX_PATH];
    ::lstrcpynA(szExisting, pszPath, MAX_PATH);
    int cchExisting = ::lstrlenA(szExisting);
    while (::GetFileAttributesA(szExisting) == INVALID_FILE_ATTRIBUTES) {
        while (cchExisting > 0 && szExisting[cchExisting - 1] != '\\')
            --cchExisting;
        if (cchExisting <= 1)
            return false;
        szExisting[--cchExisting] = '\0';
    }
    // (A folder opens only with backup semantics; no access asked, so none is refused.)
    HANDLE hOpened = ::CreateFileA(szExisting, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hOpened == INVALID_HANDLE_VALUE)
        return false;
    CHandle hFile(hOpened);
    char szFinal[MAX_PATH];
    DWORD cch = pfnFinalPath(hFile, szFinal, MAX_PATH, 0);
    if (cch == 0 || cch >= MAX_PATH)
        return false;
    // "\\?\C:\..." and "\\?\UNC\server\...": the path as the setup writes paths.
    const char* pszFinal = szFinal;
    char szUnc[MAX_PATH];
    if (::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, szFinal, 8, "\\\\?\\UNC\\", 8) == CSTR_EQUAL) {
        szUnc[0] = '\\';
        ::lstrcpynA(szUnc + 1, szFinal + 7, MAX_PATH - 1);
        pszFinal = szUnc;
    } else if (::CompareStringA(LOCALE_INVARIANT, 0, szFinal, 4, "\\\\?\\", 4) == CSTR_EQUAL) {
        pszFinal = szFinal + 4;
    }
    const char* pszRest = pszPath + cchExisting;
    if (::lstrlenA(pszFinal) + ::lstrlenA(pszRest) >= MAX_PATH)
        return false;
    ::lstrcpyA(szOut, pszFinal);
    ::lstrcatA(szOut, pszRest);
    return true;
}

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

// MakeFolder and SetFolderRights: one folder in, the rights' answer out.
void AnswerForFolder(int cchString, stack_t** ppStackTop,
                     FolderRightsResult (*pfnDo)(const char*, const FolderSystem&))
{
    char szFolder[MAX_PATH];
    const char* pszAnswer = "failed";
    if (Pop(ppStackTop, szFolder, MAX_PATH))
        pszAnswer = RightsAnswer(pfnDo(szFolder, kFolderSystem));
    Push(ppStackTop, cchString, pszAnswer);
}

// A handle's value in decimal, as the script passes it on in a command line.
void FormatHandle(HANDLE h, char (&sz)[16])
{
    char szReversed[16];
    int cch = 0;
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(h);
    do {
        szReversed[cch++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < cch; ++i)
        sz[i] = szReversed[cch - 1 - i];
    sz[cch] = '\0';
}

// A value that FormatHandle wrote; false for anything else.
bool ParseHandle(const char* psz, HANDLE* ph)
{
    ULONG_PTR value = 0;
    int cch = 0;
    for (; psz[cch] >= '0' && psz[cch] <= '9'; ++cch) {
        const ULONG_PTR digit = static_cast<ULONG_PTR>(psz[cch] - '0');
        if (value > (~static_cast<ULONG_PTR>(0) - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    *ph = reinterpret_cast<HANDLE>(value);
    return cch != 0 && psz[cch] == '\0' && value != 0;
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

// The plug-in functions of one folder argument: FOLDER popped, the answer pushed ("failed"
// without the argument).
__declspec(dllexport) void __cdecl Rights(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    char szFolder[MAX_PATH];
    const char* pszAnswer = "failed";
    if (Pop(ppStackTop, szFolder, MAX_PATH))
        pszAnswer = KeepsRights(szFolder) ? kGameFolderRights : "";
    Push(ppStackTop, cchString, pszAnswer);
}

__declspec(dllexport) void __cdecl MakeFolder(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    AnswerForFolder(cchString, ppStackTop, &MakeGameFolder);
}

__declspec(dllexport) void __cdecl SetFolderRights(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    AnswerForFolder(cchString, ppStackTop, &SetGameFolderRights);
}

__declspec(dllexport) void __cdecl FinalPath(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    char szPath[MAX_PATH];
    char szFinal[MAX_PATH];
    if (!Pop(ppStackTop, szPath, MAX_PATH)) {
        Push(ppStackTop, cchString, "");
        return;
    }
    Push(ppStackTop, cchString, ResolveLinks(szPath, szFinal) ? szFinal : szPath);
}

__declspec(dllexport) void __cdecl HoldOwnFile(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    char szPath[MAX_PATH];
    char szHandle[16];
    const char* pszAnswer = "none";
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    if (Pop(ppStackTop, szPath, MAX_PATH)) {
        switch (HoldOwnFileForRemoval(szPath, &hHeld)) {
        case kOwnFileHeld:
            FormatHandle(hHeld, szHandle);
            pszAnswer = szHandle;
            break;
        case kOwnFileInUse: pszAnswer = "in use"; break;
        case kNoHoldOnThisFile: break;
        }
    }
    Push(ppStackTop, cchString, pszAnswer);
}

__declspec(dllexport) void __cdecl StartHolding(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    char szHandle[16];
    char szCommand[3 * MAX_PATH];
    char szDirectory[MAX_PATH];
    HANDLE hHeld = nullptr;
    bool bStarted = false;
    if (Pop(ppStackTop, szHandle, sizeof szHandle) && Pop(ppStackTop, szCommand, sizeof szCommand) &&
        Pop(ppStackTop, szDirectory, MAX_PATH) && ParseHandle(szHandle, &hHeld))
        bStarted = StartWithHeldFile(hHeld, szCommand, szDirectory);
    Push(ppStackTop, cchString, bStarted ? "1" : "0");
}

__declspec(dllexport) void __cdecl RemoveHeld(HWND, int cchString, char*, stack_t** ppStackTop, extra_parameters*)
{
    char szHandle[16];
    char szPath[MAX_PATH];
    HANDLE hHeld = nullptr;
    const char* pszAnswer = "other";
    if (Pop(ppStackTop, szHandle, sizeof szHandle) && Pop(ppStackTop, szPath, MAX_PATH) &&
        ParseHandle(szHandle, &hHeld)) {
        switch (RemoveHeldFile(hHeld, szPath)) {
        case kHeldFileRemoved: pszAnswer = "removed"; break;
        case kHeldFileStillInUse: pszAnswer = "in use"; break;
        case kNotTheHeldFile: break;
        }
    }
    Push(ppStackTop, cchString, pszAnswer);
}

}  // extern "C"
