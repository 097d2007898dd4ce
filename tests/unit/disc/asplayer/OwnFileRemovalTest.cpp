// The uninstaller's hold of its own file, run in place: taken over from this process's own
// reading handle, refused while another process has the file open, and the file deleted
// through it once no program runs from it; and the plug-in's functions as NSIS calls them.
#include "disc/asplayer/OwnFileRemoval.h"
#include "PluginCall.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// A fresh file in the temporary folder, deleted at the end if it is still there.
class TempFile {
public:
    explicit TempFile(const char* pszPrefix)
    {
        char szFolder[MAX_PATH];
        char szName[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szFolder);
        ::GetTempFileNameA(szFolder, pszPrefix, 0, szName);
        m_path = szName;
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        ::SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(m_path.c_str());
    }
    const char* c_str() const { return m_path.c_str(); }
    const std::string& path() const { return m_path; }
    bool Exists() const { return ::GetFileAttributesA(m_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::string m_path;
};

HANDLE OpenForReading(const char* pszPath, DWORD dwShare)
{
    return ::CreateFileA(pszPath, GENERIC_READ, dwShare, nullptr, OPEN_EXISTING, 0, nullptr);
}

// This test program started again, suspended: another process, to hold a file or to run
// from one; ended with the object.
class SuspendedProcess {
public:
    explicit SuspendedProcess(const std::string& program)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + program + "\" --gtest_list_tests";
        m_bStarted = ::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                                      nullptr, nullptr, &startup, &m_process) != FALSE;
    }
    SuspendedProcess(const SuspendedProcess&) = delete;
    SuspendedProcess& operator=(const SuspendedProcess&) = delete;
    ~SuspendedProcess() { End(); }
    bool Started() const { return m_bStarted; }
    HANDLE Handle() const { return m_process.hProcess; }
    void End()
    {
        if (!m_bStarted)
            return;
        ::TerminateProcess(m_process.hProcess, 0);
        ::WaitForSingleObject(m_process.hProcess, INFINITE);
        ::CloseHandle(m_process.hThread);
        ::CloseHandle(m_process.hProcess);
        m_bStarted = false;
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_bStarted = false;
};

std::string ThisProgram()
{
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    return szPath;
}

// The runtime's own reading of the file (shared for reading only) is closed, and the hold
// then shuts every other open out; through it the file goes, read-only or not.
TEST(OwnFileRemovalTest, TheHoldTakesOverFromThisProgramsReadingAndRemovesTheFile)
{
    for (bool bReadOnly : {false, true}) {
        SCOPED_TRACE(bReadOnly ? "read-only" : "writable");
        TempFile file("own");
        HANDLE hReading = OpenForReading(file.c_str(), FILE_SHARE_READ);
        ASSERT_NE(INVALID_HANDLE_VALUE, hReading);
        if (bReadOnly) {
            ASSERT_TRUE(::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE hHeld = INVALID_HANDLE_VALUE;
        ASSERT_EQ(kOwnFileHeld, HoldOwnFileForRemoval(file.c_str(), &hHeld));
        HANDLE hOther = OpenForReading(file.c_str(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        EXPECT_EQ(INVALID_HANDLE_VALUE, hOther);
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), ::GetLastError());
        if (hOther != INVALID_HANDLE_VALUE)
            ::CloseHandle(hOther);
        EXPECT_EQ(kHeldFileRemoved, RemoveHeldFile(hHeld, file.c_str()));
        EXPECT_FALSE(file.Exists());
    }
}

// A file another process has open, shared for reading or in every way, is not held (and
// stays as it was); once that process has ended it is.
TEST(OwnFileRemovalTest, AnotherProcessesOpenRefusesTheHold)
{
    for (DWORD dwShare : {DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
        SCOPED_TRACE(dwShare);
        TempFile file("oth");
        SuspendedProcess other(ThisProgram());
        ASSERT_TRUE(other.Started());
        HANDLE hMine = OpenForReading(file.c_str(), dwShare);
        ASSERT_NE(INVALID_HANDLE_VALUE, hMine);
        HANDLE hTheirs = nullptr;
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), hMine, other.Handle(), &hTheirs, 0, FALSE,
                                      DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
        HANDLE hHeld = INVALID_HANDLE_VALUE;
        EXPECT_EQ(kOwnFileInUse, HoldOwnFileForRemoval(file.c_str(), &hHeld));
        EXPECT_EQ(INVALID_HANDLE_VALUE, hHeld);
        EXPECT_TRUE(file.Exists());
        other.End();
        ASSERT_EQ(kOwnFileHeld, HoldOwnFileForRemoval(file.c_str(), &hHeld));
        EXPECT_EQ(kHeldFileRemoved, RemoveHeldFile(hHeld, file.c_str()));
        EXPECT_FALSE(file.Exists());
    }
}

// The file of a running program is held, but goes only once the program has ended; a hold
// asked to remove another file removes nothing.
TEST(OwnFileRemovalTest, TheFileGoesOnceNoProgramRunsFromIt)
{
    TempFile program("run");
    ASSERT_TRUE(::CopyFileA(ThisProgram().c_str(), program.c_str(), FALSE));
    TempFile other("oth");
    SuspendedProcess running(program.path());
    ASSERT_TRUE(running.Started());
    HANDLE hHeld = INVALID_HANDLE_VALUE;
    ASSERT_EQ(kOwnFileHeld, HoldOwnFileForRemoval(program.c_str(), &hHeld));
    EXPECT_EQ(kNotTheHeldFile, RemoveHeldFile(hHeld, other.c_str()));
    EXPECT_TRUE(other.Exists());
    EXPECT_EQ(kHeldFileStillInUse, RemoveHeldFile(hHeld, program.c_str()));
    EXPECT_TRUE(program.Exists());
    running.End();
    EXPECT_EQ(kHeldFileRemoved, RemoveHeldFile(hHeld, program.c_str()));
    EXPECT_FALSE(program.Exists());
}

std::string CallPlugin(const char* pszFunction, std::initializer_list<std::string> arguments)
{
    return plugin_call::CallPlugin(ASPLAYER_DLL, pszFunction, arguments);
}

// The hold's handle goes to the script as a number, and from it, written into the copy's
// command line, back to the plug-in: only such a number of a hold of that file removes it.
TEST(OwnFileRemovalTest, ThePluginPassesTheHoldAsANumber)
{
    TempFile file("plg");
    const std::string held = CallPlugin("HoldOwnFile", {file.path()});
    ASSERT_FALSE(held.empty());
    ASSERT_EQ(std::string::npos, held.find_first_not_of("0123456789")) << held;
    for (const char* pszNoHold : {"", "0", "12x", "-4", "99999999999999999999"}) {
        EXPECT_EQ("other", CallPlugin("RemoveHeld", {pszNoHold, file.path()})) << pszNoHold;
        EXPECT_TRUE(file.Exists()) << pszNoHold;
    }
    EXPECT_EQ("removed", CallPlugin("RemoveHeld", {held, file.path()}));
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ("none", CallPlugin("HoldOwnFile", {file.path()}));
}

}  // namespace
