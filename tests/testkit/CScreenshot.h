// Screenshots for people to look at: PNG files named "<name>-<number>-<what>.png" in one
// folder, numbered in the order they were taken.
#pragma once

#include "CWindow.h"

#include <string>

namespace testkit {

class CScreenshot {
public:
    CScreenshot(std::string folder, std::string name);

    // Removes the screenshots of that name from an earlier run.
    void DeleteOld() const;

    // Each returns the file's path, or an empty string when nothing could be saved.
    std::string SaveScreen(const std::string& what);
    std::string SaveWindow(const CWindow& window, const std::string& what);
    std::string SaveRect(const RECT& rcScreen, const std::string& what);

private:
    std::string m_folder;
    std::string m_name;
    int m_nTaken = 0;
};

}  // namespace testkit
