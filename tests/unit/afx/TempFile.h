// Files for the class library's file and archive tests: a fresh temporary path, and a CFile
// that counts the calls that reach it (the kit's counting file, which the benchmarks use too).
#pragma once
#include <windows.h>

#include <string>

#include "TCountingFile.h"
#include "afx/CFile.h"

// A fresh file name in the prefix's temporary folder, deleted again at the end.
class TempPath {
public:
    TempPath()
    {
        char szFolder[MAX_PATH];
        char szName[MAX_PATH];
        GetTempPathA(MAX_PATH, szFolder);
        GetTempFileNameA(szFolder, "afx", 0, szName);
        m_path = szName;
    }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    ~TempPath() { DeleteFileA(m_path.c_str()); }
    const char* c_str() const { return m_path.c_str(); }

private:
    std::string m_path;
};

using CountingFile = testkit::TCountingFile<CFile>;
