// Screenshots of a test case for people to look at: PNG files named
// "<case>-<number>-<what>.png" in one folder, numbered in the order they were taken.
#pragma once

#include "CWindow.h"

#include <string>

namespace e2e {

class CScreenshot {
public:
    CScreenshot(std::string folder, std::string caseName);

    // Removes the case's screenshots of an earlier run.
    void DeleteOld() const;

    // Each returns the file's path, or an empty string when nothing could be saved.
    std::string SaveScreen(const std::string& what);
    std::string SaveWindow(const CWindow& window, const std::string& what);
    std::string SaveRect(const RECT& rcScreen, const std::string& what);

private:
    std::string m_folder;
    std::string m_caseName;
    int m_nTaken = 0;
};

}  // namespace e2e
