// File and folder helpers on the plain Win32 file API, so paths mean what they mean to the
// programs being driven.
#include "CFileSystem.h"

#include <windows.h>

namespace testkit {

namespace {

template <typename Visit>
bool ForEachEntry(const std::string& folder, Visit visit)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(CFileSystem::Join(folder, "*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool bOk = true;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..")
            bOk = visit(name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) && bOk;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return bOk;
}

// The folder that holds path ("C:\\" for "C:\\Games"); empty for a drive's root.
std::string ParentOf(const std::string& path)
{
    size_t nSlash = path.find_last_of('\\');
    if (nSlash == std::string::npos || nSlash + 1 == path.size())
        return std::string();
    return path.substr(0, nSlash == 2 && path[1] == ':' ? 3 : nSlash);
}

}  // namespace

bool CFileSystem::Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CFileSystem::IsFolder(const std::string& path)
{
    DWORD dwAttributes = GetFileAttributesA(path.c_str());
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CFileSystem::WaitUntilExists(const std::string& path, HANDLE hUntil, DWORD dwTimeout)
{
    const DWORD dwStart = GetTickCount();
    for (;;) {
        // The deepest folder on the way that is there: the next part of path appears in it.
        std::string folder = ParentOf(path);
        while (!folder.empty() && !IsFolder(folder))
            folder = ParentOf(folder);
        if (folder.empty())
            return false;
        HANDLE hChange = FindFirstChangeNotificationA(
            folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
        if (hChange == INVALID_HANDLE_VALUE)
            return false;
        // Looked at once the watch is on, so that nothing made before it goes unseen: path
        // itself, or a part of its way made since the folder was chosen (a deeper folder to
        // watch).
        const bool bThere = Exists(path);
        std::string next = ParentOf(path);
        while (next != folder && !IsFolder(next))
            next = ParentOf(next);
        DWORD dwResult = WAIT_OBJECT_0;
        if (!bThere && next == folder) {
            const DWORD dwWaited = GetTickCount() - dwStart;
            const HANDLE handles[] = {hChange, hUntil};
            dwResult = dwWaited >= dwTimeout ? WAIT_TIMEOUT
                : WaitForMultipleObjects(hUntil != NULL ? 2 : 1, handles, FALSE, dwTimeout - dwWaited);
        }
        FindCloseChangeNotification(hChange);
        if (bThere)
            return true;
        // hUntil: whatever it made before it was signalled is there by now.
        if (dwResult == WAIT_OBJECT_0 + 1)
            return Exists(path);
        if (dwResult != WAIT_OBJECT_0)
            return false;
    }
}

bool CFileSystem::MakeFolders(const std::string& path)
{
    if (IsFolder(path))
        return true;
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos && slash > 2 && !MakeFolders(path.substr(0, slash)))
        return false;
    return CreateDirectoryA(path.c_str(), NULL) || IsFolder(path);
}

bool CFileSystem::DeleteTree(const std::string& path)
{
    DWORD dwAttributes = GetFileAttributesA(path.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (dwAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path.c_str(), dwAttributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return DeleteFileA(path.c_str()) != FALSE;
    ForEachEntry(path, [&](const std::string& name, bool) {
        return DeleteTree(Join(path, name));
    });
    return RemoveDirectoryA(path.c_str()) || !Exists(path);
}

bool CFileSystem::MakeFresh(const std::string& path)
{
    return DeleteTree(path) && MakeFolders(path);
}

bool CFileSystem::CopyTree(const std::string& from, const std::string& to)
{
    if (!IsFolder(from) || !MakeFolders(to))
        return false;
    return ForEachEntry(from, [&](const std::string& name, bool bFolder) {
        std::string source = Join(from, name), target = Join(to, name);
        return bFolder ? CopyTree(source, target) : Copy(source, target);
    });
}

bool CFileSystem::Copy(const std::string& from, const std::string& to)
{
    return ::CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

bool CFileSystem::ReadAll(const std::string& path, std::string& contents)
{
    contents.clear();
    // Shared every way: another program may be appending to the file at this moment.
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD cbRead;
    bool bOk;
    while ((bOk = ReadFile(hFile, buffer, sizeof buffer, &cbRead, NULL) != FALSE) && cbRead > 0)
        contents.append(buffer, cbRead);
    CloseHandle(hFile);
    return bOk;
}

bool CFileSystem::WriteAll(const std::string& path, const std::string& contents)
{
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD cbWritten = 0;
    bool bOk = WriteFile(hFile, contents.data(), static_cast<DWORD>(contents.size()), &cbWritten,
                         NULL) && cbWritten == contents.size();
    return CloseHandle(hFile) && bOk;
}

std::string CFileSystem::Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}

std::string CFileSystem::ProgramFolder()
{
    char szPath[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string path(szPath, cch < MAX_PATH ? cch : 0);
    return path.substr(0, path.find_last_of('\\'));
}

}  // namespace testkit
