// Files and folders of a test case: fresh folders, copies of the demo disc, file contents.
#pragma once

#include <string>

namespace e2e {

class CFileSystem {
public:
    static bool Exists(const std::string& path);
    static bool IsFolder(const std::string& path);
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
};

}  // namespace e2e
