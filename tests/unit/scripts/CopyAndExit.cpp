// A stand-in for a program that hands over to a copy of itself and ends at once, as the
// setup's uninstaller does (it copies itself to a temporary folder, starts the copy and
// ends; the copy does the work). The scripts' test checks that a run waits for the copy.
//
//   copy-and-exit.exe DIR          copies itself to DIR\copy\Un.exe, starts that copy with
//                                  the argument "--copy DIR" and ends with exit code 3
//   Un.exe --copy DIR              writes DIR\copy-started, waits until DIR\release exists,
//                                  writes DIR\copy-done and ends
#include <windows.h>

#include <string>

namespace {

void Touch(const std::string& path)
{
    HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
}

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int RunCopy(const std::string& dir)
{
    Touch(dir + "\\copy-started");
    // The test releases the copy once it has seen the original end.
    while (!Exists(dir + "\\release"))
        ::Sleep(10);
    Touch(dir + "\\copy-done");
    return 0;
}

int StartCopy(const std::string& dir)
{
    char self[MAX_PATH];
    if (::GetModuleFileNameA(nullptr, self, MAX_PATH) == 0)
        return 1;
    const std::string folder = dir + "\\copy";
    const std::string copy = folder + "\\Un.exe";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    if (!::CopyFileA(self, copy.c_str(), FALSE))
        return 1;
    std::string commandLine = "\"" + copy + "\" --copy " + dir;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(copy.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &si, &pi))
        return 1;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return 3;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--copy")
        return RunCopy(argv[2]);
    if (argc == 2)
        return StartCopy(argv[1]);
    return 2;
}
