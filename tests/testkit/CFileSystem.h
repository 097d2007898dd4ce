// Files and folders on the plain Win32 file API, with paths in Windows form: fresh folders,
// copies of whole trees, file contents.
#pragma once

#include <windows.h>

#include <string>

namespace testkit {

class CFileSystem {
public:
    static bool Exists(const std::string& path);
    static bool IsFolder(const std::string& path);
    // True as soon as path is there, woken by the change notifications of the folders on its
    // way (no polling), so that the caller can act in the moment it appears; false once
    // hUntil (a program's process, say; NULL: none) is signalled or dwTimeout ms have passed
    // without it.
    static bool WaitUntilExists(const std::string& path, HANDLE hUntil, DWORD dwTimeout);
    // Creates the folder and its missing parents.
    static bool MakeFolders(const std::string& path);
    // Removes a file or a folder with everything in it; true when nothing is left.
    static bool DeleteTree(const std::string& path);
    // An empty folder at path, whatever was there before.
    static bool MakeFresh(const std::string& path);
    // Copies the folder from with everything in it into to (created when missing).
    static bool CopyTree(const std::string& from, const std::string& to);
    static bool Copy(const std::string& from, const std::string& to);
    // The whole file; false when it cannot be read (a missing file reads as false).
    static bool ReadAll(const std::string& path, std::string& contents);
    static bool WriteAll(const std::string& path, const std::string& contents);

    // folder\name, with one backslash between them.
    static std::string Join(const std::string& folder, const std::string& name);
    // The folder of the running program.
    static std::string ProgramFolder();
};

}  // namespace testkit
