// Screenshot files.
#include "CScreenshot.h"

#include "CFileSystem.h"
#include "CPixelBlock.h"
#include "CPngWriter.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace testkit {

namespace {

// Letters, digits, '.', '-' and '_' stay; everything else becomes '_'.
std::string FileNamePart(const std::string& text)
{
    std::string part;
    // isalnum is undefined for negative values, so the cast to unsigned char matters for
    // characters above 127. '_' falls to the else branch and comes out as itself: "main window
    // (1)" becomes "main_window__1_".
    for (char ch : text)
        part += isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' ? ch : '_';
    return part;
}

}  // namespace

// The name is reduced once, here, so DeleteOld searches for the same prefix that SaveRect writes.
// The folder is kept as given.
CScreenshot::CScreenshot(std::string folder, std::string name)
    : m_folder(std::move(folder)), m_name(FileNamePart(name))
{
}

void CScreenshot::DeleteOld() const
{
    WIN32_FIND_DATAA data;
    std::string pattern = CFileSystem::Join(m_folder, m_name + "-*.png");
    HANDLE hFind = FindFirstFileA(pattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    // FindFirstFileA has already filled data with the first match, hence a loop that deletes
    // before it asks for the next. The name found carries no folder, so it is joined again.
    do
        DeleteFileA(CFileSystem::Join(m_folder, data.cFileName).c_str());
    while (FindNextFileA(hFind, &data));
    FindClose(hFind);
}

std::string CScreenshot::SaveScreen(const std::string& what)
{
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return SaveRect(rc, what);
}

std::string CScreenshot::SaveWindow(const CWindow& window, const std::string& what)
{
    return SaveRect(window.Rect(), what);
}

std::string CScreenshot::SaveRect(const RECT& rcScreen, const std::string& what)
{
    CPixelBlock block = CPixelBlock::GrabScreen(rcScreen);
    char szNumber[8];
    // The number goes up before anything is saved, so a failed screenshot leaves a gap. With the
    // name "Setup", the first call for "main window" gives "Setup-01-main_window.png".
    snprintf(szNumber, sizeof szNumber, "%02d", ++m_nTaken);
    std::string path = CFileSystem::Join(m_folder, m_name + "-" + szNumber + "-"
                                                      + FileNamePart(what) + ".png");
    if (block.IsEmpty() || !CFileSystem::MakeFolders(m_folder) || !CPngWriter::Save(path, block))
        return std::string();
    return path;
}

}  // namespace testkit
