// The file-name rules of the overlay launch and the change of directory, on real files in
// a folder of the test's own.
#include "install/OverlayLaunch.h"
#include "StartedLog.h"
#include <gtest/gtest.h>
#include <ctype.h>
#include <stdlib.h>
#include <string>

namespace {

const char* const kFolders[] = { "sub", "dotted.dir" };
const char* const kFiles[] = { "SETUP.EXE", "both.com", "both.exe", "only.cmd", "sub\\tool.bat",
                               "readonly.exe", "qzdemo.exe" };

class OverlayLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szTemp);
        m_folder = std::string(szTemp) + "overlay-launch-test";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        for (const char* pszName : kFolders)
            ::CreateDirectoryA((m_folder + "\\" + pszName).c_str(), nullptr);
        for (const char* pszName : kFiles)
            Touch(pszName);
        ::SetFileAttributesA((m_folder + "\\readonly.exe").c_str(), FILE_ATTRIBUTE_READONLY);
        ::GetCurrentDirectoryA(MAX_PATH, m_szOldDir);
        ASSERT_TRUE(::SetCurrentDirectoryA(m_folder.c_str()));
    }

    // Leaves nothing behind, the read-only file included: the next set-up could not make it
    // again over a read-only one.
    void TearDown() override
    {
        ::SetCurrentDirectoryA(m_szOldDir);
        for (const char* pszName : kFiles) {
            std::string path = m_folder + "\\" + pszName;
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            EXPECT_TRUE(::DeleteFileA(path.c_str())) << path;
        }
        for (const char* pszName : kFolders)
            EXPECT_TRUE(::RemoveDirectoryA((m_folder + "\\" + pszName).c_str())) << pszName;
        EXPECT_TRUE(::RemoveDirectoryA(m_folder.c_str())) << m_folder;
    }

    void Touch(const char* pszName)
    {
        HANDLE h = ::CreateFileA((m_folder + "\\" + pszName).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << pszName;
        ::CloseHandle(h);
    }

    std::string m_folder;
    char m_szOldDir[MAX_PATH];
};

TEST_F(OverlayLaunchTest, ProgramPathsResolveByTheFileNameRules)
{
    struct Case { std::string program; bool bFound; std::string resolved; };
    const std::string f = m_folder;
    const Case cases[] = {
        // A bare name refers to the current directory.
        { "SETUP.EXE", true, ".\\SETUP.EXE" },
        { "MISSING.EXE", false, "" },
        // Without a full stop the extensions are tried in their order.
        { "both", true, ".\\both.com" },
        { "only", true, ".\\only.cmd" },
        { f + "\\sub\\tool", true, f + "\\sub\\tool.bat" },
        { "sub/tool", true, "sub/tool.bat" },
        { "none", false, "" },
        // With a full stop the name must exist as it is; folders and read-only files count.
        { f + "\\SETUP.EXE", true, f + "\\SETUP.EXE" },
        { f + "\\dotted.dir", true, f + "\\dotted.dir" },
        { f + "\\readonly.exe", true, f + "\\readonly.exe" },
        { f + "\\both.bat", false, "" },
        // The file-name part of a drive-relative path begins after the colon.
        { f.substr(0, 2) + "SETUP.EXE", true, f.substr(0, 2) + "SETUP.EXE" },
    };
    for (const Case& c : cases) {
        CString strResolved("untouched");
        EXPECT_EQ(c.bFound, !!ResolveProgramPath(c.program.c_str(), strResolved)) << c.program;
        if (c.bFound)
            EXPECT_EQ(c.resolved, std::string(strResolved)) << c.program;
        else
            EXPECT_STREQ("untouched", strResolved) << c.program;
    }
}

TEST_F(OverlayLaunchTest, FailedLaunchReturnsItsErrorAndChangesNothing)
{
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              OverlayLaunch(CLaunchRequest{ "MISSING.EXE", "MISSING.EXE" }, nullptr));
    // SETUP.EXE here is an empty file: it exists, but no process can be made of it.
    EXPECT_EQ(static_cast<DWORD>(ERROR_BAD_EXE_FORMAT), OverlayLaunch(MakeInstallRequest(), nullptr));
    char szDir[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(m_folder, szDir);
}

// What the process-creation step and the shell step of a launch were asked, with the error
// each answers, as Windows with access control would answer for a setup program that asks
// for elevation.
struct CStarts {
    DWORD dwCreateError = kErrorElevationRequired;
    DWORD dwShellError = ERROR_CANCELLED;
    int nCreated = 0;
    std::string module, commandLine;
    int nShell = 0;
    SHELLEXECUTEINFOA info = {};
    std::string file, parameters, directory;
    // What the thread's apartment answered a multithreaded one, during the shell's call.
    HRESULT hrMultithreaded = S_OK;
};
CStarts s_starts;

BOOL WINAPI RefuseCreateProcess(LPCSTR pszModule, LPSTR pszCommandLine, LPSECURITY_ATTRIBUTES,
                                LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                                LPSTARTUPINFOA, LPPROCESS_INFORMATION)
{
    ++s_starts.nCreated;
    s_starts.module = pszModule;
    s_starts.commandLine = pszCommandLine;
    ::SetLastError(s_starts.dwCreateError);
    return FALSE;
}

BOOL WINAPI DeclineShellExecute(SHELLEXECUTEINFOA* pInfo)
{
    ++s_starts.nShell;
    s_starts.info = *pInfo;
    s_starts.file = pInfo->lpFile ? pInfo->lpFile : "(null)";
    s_starts.parameters = pInfo->lpParameters ? pInfo->lpParameters : "(null)";
    s_starts.directory = pInfo->lpDirectory ? pInfo->lpDirectory : "(null)";
    s_starts.hrMultithreaded = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(s_starts.hrMultithreaded))
        ::CoUninitialize();
    ::SetLastError(s_starts.dwShellError);
    return FALSE;
}

const ProcessStarter kRefusingStarter = { &RefuseCreateProcess, &DeclineShellExecute };

// A program that asks for elevation is handed to the shell with the file the launch
// resolved, its arguments and the current directory, owned by the dialog; when the user
// declines, nothing happens: the call returns ERROR_CANCELLED, and the launcher carries on.
TEST_F(OverlayLaunchTest, ElevationGoesThroughTheShellAndADeclineChangesNothing)
{
    CLaunchRequest uninstall;
    ASSERT_TRUE(MakeUninstallRequest((m_folder + "\\sub\\tool.bat -fC:\\G\\U.LOG").c_str(), uninstall));
    struct Case { const char* pszName; CLaunchRequest request; std::string file, parameters; };
    const Case cases[] = {
        { "install", MakeInstallRequest(), m_folder + "\\SETUP.EXE", "(null)" },
        { "uninstall", uninstall, m_folder + "\\sub\\tool.bat", "-f\"C:\\G\\U.LOG\"" },
    };
    const HWND hWndDialog = reinterpret_cast<HWND>(0x1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        s_starts = CStarts();
        EXPECT_EQ(static_cast<DWORD>(ERROR_CANCELLED),
                  OverlayLaunch(c.request, hWndDialog, kRefusingStarter));
        EXPECT_EQ(1, s_starts.nCreated);
        EXPECT_EQ(std::string(c.request.strCommandLine), s_starts.commandLine);
        ASSERT_EQ(1, s_starts.nShell);
        EXPECT_EQ(sizeof(SHELLEXECUTEINFOA), s_starts.info.cbSize);
        EXPECT_EQ(static_cast<ULONG>(SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI), s_starts.info.fMask);
        EXPECT_EQ(hWndDialog, s_starts.info.hwnd);
        EXPECT_EQ(nullptr, s_starts.info.lpVerb) << "the default verb";
        EXPECT_EQ(SW_SHOWNORMAL, s_starts.info.nShow);
        EXPECT_EQ(c.file, s_starts.file);
        EXPECT_EQ(c.parameters, s_starts.parameters);
        EXPECT_EQ(m_folder, s_starts.directory);
        char szDir[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, szDir);
        EXPECT_EQ(m_folder, szDir);
    }

    // A shell that fails for any other reason is a failed launch too, with the shell's error.
    s_starts = CStarts();
    s_starts.dwShellError = ERROR_NO_ASSOCIATION;
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_ASSOCIATION),
              OverlayLaunch(MakeInstallRequest(), hWndDialog, kRefusingStarter));
    EXPECT_EQ(1, s_starts.nShell);
}

// The shell is called from a single-threaded apartment (a multithreaded one is refused
// then), which the thread leaves after the call: afterwards it can enter one afresh. The
// decline's error still reaches the caller.
TEST_F(OverlayLaunchTest, TheShellIsCalledInAnApartmentOfItsOwn)
{
    s_starts = CStarts();
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANCELLED),
              OverlayLaunch(MakeInstallRequest(), nullptr, kRefusingStarter));
    ASSERT_EQ(1, s_starts.nShell);
    EXPECT_EQ(RPC_E_CHANGED_MODE, s_starts.hrMultithreaded);
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(S_OK, hr) << "the apartment of the shell's call was not left";
    if (SUCCEEDED(hr))
        ::CoUninitialize();
}

// The game never goes through the shell, and no other refusal of the plain launch does:
// the launch returns the refusal's own error.
TEST_F(OverlayLaunchTest, OnlyAnElevationRefusalOfASetupOrUninstallerGoesToTheShell)
{
    struct Case {
        const char* pszName;
        CLaunchRequest request;
        DWORD dwCreateError;
        int nCreated;
        DWORD dwResult;
    };
    const Case cases[] = {
        { "game asking for elevation", MakePlayRequest(m_folder.c_str()), kErrorElevationRequired,
          1, kErrorElevationRequired },
        { "setup refused otherwise", MakeInstallRequest(), ERROR_ACCESS_DENIED, 1, ERROR_ACCESS_DENIED },
        { "setup missing", CLaunchRequest{ "MISSING.EXE", "MISSING.EXE", TRUE }, kErrorElevationRequired,
          0, ERROR_FILE_NOT_FOUND },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        s_starts = CStarts();
        s_starts.dwCreateError = c.dwCreateError;
        EXPECT_EQ(c.dwResult, OverlayLaunch(c.request, nullptr, kRefusingStarter));
        EXPECT_EQ(c.nCreated, s_starts.nCreated);
        EXPECT_EQ(0, s_starts.nShell);
    }
}

// The path of a program built beside this test program.
std::string BesideTest(const char* pszName)
{
    char szModule[MAX_PATH];
    ::GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    std::string path(szModule);
    return path.substr(0, path.rfind('\\') + 1) + pszName;
}

// Runs launch-probe.exe with these arguments in the current directory; its exit code, or
// 99 when it could not be started or did not end.
DWORD RunLaunchProbe(const std::string& arguments)
{
    std::string commandLine = "\"" + BesideTest("launch-probe.exe") + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &si, &pi))
        return 99;
    DWORD dwExit = 99;
    if (::WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(pi.hProcess, &dwExit);
    else
        ::TerminateProcess(pi.hProcess, 99);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return dwExit;
}

// Whether the process of this id has ended within 30 s (also when it had ended already).
bool WaitForProcessEnd(DWORD dwProcessId)
{
    HANDLE hProcess = ::OpenProcess(SYNCHRONIZE, FALSE, dwProcessId);
    if (hProcess == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    bool bEnded = ::WaitForSingleObject(hProcess, 30000) == WAIT_OBJECT_0;
    ::CloseHandle(hProcess);
    return bEnded;
}

// Through this system's real shell: a launch whose process creation asks for elevation
// starts the setup program and the uninstaller with their arguments in the launcher's
// current directory, and the launcher ends with exit code 0.
TEST_F(OverlayLaunchTest, ElevatedHandOverStartsTheProgramThroughTheRealShell)
{
    const std::string uninstaller = m_folder + "\\sub\\UNSETUP.EXE";
    struct Case { const char* pszName; std::string program, arguments, parameters; };
    const Case cases[] = {
        { "install", m_folder + "\\SETUP.EXE", "install", "" },
        { "uninstall", uninstaller, "uninstall \"" + uninstaller + " -fC:\\G\\UNSETUP.LOG\"",
          " -f\"C:\\G\\UNSETUP.LOG\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(::CopyFileA(BesideTest("start-logger.exe").c_str(), c.program.c_str(), FALSE));
        const std::string log = c.program.substr(0, c.program.rfind('\\')) + "\\started.log";
        EXPECT_EQ(0u, RunLaunchProbe(c.arguments));
        std::string line = WaitForStartedLine(log);
        // The program file cannot be removed while the program still runs.
        size_t nIdField = line.rfind('|');
        ASSERT_NE(std::string::npos, nIdField) << line;
        EXPECT_TRUE(WaitForProcessEnd(strtoul(line.c_str() + nIdField + 1, nullptr, 10))) << line;
        // The shell puts the program's path first, in quotes, and the arguments after it.
        EXPECT_EQ(c.program + "|\"" + c.program + "\"" + c.parameters + "|" + m_folder,
                  line.substr(0, nIdField));
        EXPECT_TRUE(::DeleteFileA(log.c_str()));
        if (c.program == uninstaller) {
            EXPECT_TRUE(::DeleteFileA(uninstaller.c_str()));
        }
    }
}

TEST_F(OverlayLaunchTest, ChangeDirectorySetsTheDriveEntry)
{
    std::string target = m_folder + "\\sub";
    ASSERT_TRUE(ChangeDirectory(target.c_str()));
    char szDir[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(target, szDir);

    char szEntry[4] = { '=', static_cast<char>(::toupper(szDir[0])), ':', '\0' };
    char szValue[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetEnvironmentVariableA(szEntry, szValue, MAX_PATH)) << szEntry;
    EXPECT_EQ(target, szValue);

    EXPECT_FALSE(ChangeDirectory((m_folder + "\\no such folder").c_str()));
    ::GetCurrentDirectoryA(MAX_PATH, szDir);
    EXPECT_EQ(target, szDir);
}

}  // namespace
