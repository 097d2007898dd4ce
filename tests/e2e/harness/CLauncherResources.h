// The resources of a program file (INSTALL.EXE) read by the test itself, with the file loaded
// as data: the title picture's pixels and the program icon, to compare with what the screen
// shows.
#pragma once

#include "CPixelBlock.h"

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

class CLauncherResources {
public:
    static constexpr int kIconId = 128;
    static constexpr int kTitlePictureId = 135;

    explicit CLauncherResources(const std::string& program);
    ~CLauncherResources();
    CLauncherResources(const CLauncherResources&) = delete;
    CLauncherResources& operator=(const CLauncherResources&) = delete;

    // False, with the reason in Error(), when the file or bitmap 135 cannot be read.
    bool IsLoaded() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Bitmap 135 (8 bits per pixel): its size and each pixel's colour from its colour table,
    // top row first.
    int PictureWidth() const { return m_cxPicture; }
    int PictureHeight() const { return m_cyPicture; }
    COLORREF PictureAt(int x, int y) const;

    // Icon 128 as the system loads it at cxImage by cyImage (the group's image of that size),
    // drawn with DrawIconEx at cxDraw by cyDraw on a plain background. Empty on failure.
    testkit::CPixelBlock DrawIcon(int cxImage, int cyImage, int cxDraw, int cyDraw,
                                  COLORREF background) const;

private:
    HMODULE m_hModule = NULL;
    std::string m_error;
    int m_cxPicture = 0, m_cyPicture = 0;
    std::vector<COLORREF> m_picture;  // top-down
};

}  // namespace e2e
