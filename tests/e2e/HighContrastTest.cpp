// High contrast as a player turns it on while the launcher runs: the system's colours change
// (WM_SYSCOLORCHANGE), and the launcher's dialogs and boxes take the window and window-text
// colours in place of black and white; the title picture stays. Wine cannot turn high
// contrast on (its SPI_SETHIGHCONTRAST does nothing), so the launcher's own question is made
// to answer as Windows does then (contrast/HighContrastOn.cpp); the colours are the user's.
#include "CE2eTest.h"
#include "CUserInput.h"
#include "DialogTesting.h"
#include "StandardUser.h"

#include <string.h>
#include <string>

namespace e2e {
namespace {

using namespace launcher;
using namespace testkit;

// The user's window and window-text colours (HKCU\Control Panel\Colors), which programs
// started from now on take; as they were again at the end, for every program, also after
// SetSysColors. (A running program does not see another's SetSysColors under Wine; programs
// started later do.)
class CUserColours {
public:
    CUserColours(COLORREF crWindow, COLORREF crText)
        : m_crOldWindow(GetSysColor(COLOR_WINDOW)), m_crOldText(GetSysColor(COLOR_WINDOWTEXT))
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Colors", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_hKey, nullptr) != ERROR_SUCCESS)
            return;
        for (CValue& value : m_values) {
            DWORD cb = sizeof value.szOld - 1, type = 0;
            value.bHadOld = RegQueryValueExA(m_hKey, value.pszName, nullptr, &type,
                                             reinterpret_cast<BYTE*>(value.szOld), &cb) == ERROR_SUCCESS;
        }
        m_bSet = Write(m_values[0].pszName, crWindow) && Write(m_values[1].pszName, crText);
    }
    ~CUserColours()
    {
        const INT elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
        const COLORREF colours[] = {m_crOldWindow, m_crOldText};
        SetSysColors(2, elements, colours);
        if (m_hKey == nullptr)
            return;
        for (const CValue& value : m_values) {
            if (value.bHadOld)
                RegSetValueExA(m_hKey, value.pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.szOld),
                               static_cast<DWORD>(strlen(value.szOld) + 1));
            else
                RegDeleteValueA(m_hKey, value.pszName);
        }
        RegCloseKey(m_hKey);
    }
    CUserColours(const CUserColours&) = delete;
    CUserColours& operator=(const CUserColours&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    bool Write(const char* pszName, COLORREF cr)
    {
        std::string text = std::to_string(GetRValue(cr)) + " " + std::to_string(GetGValue(cr)) + " " +
                           std::to_string(GetBValue(cr));
        return RegSetValueExA(m_hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    }
    struct CValue {
        const char* pszName;
        bool bHadOld = false;
        char szOld[64] = {};
    };
    COLORREF m_crOldWindow, m_crOldText;
    HKEY m_hKey = nullptr;
    CValue m_values[2] = {{"Window"}, {"WindowText"}};
    bool m_bSet = false;
};

const COLORREF kNavy = RGB(0, 0, 128), kYellow = RGB(255, 255, 0);

// How many pixels of two grabs of the same place differ.
size_t CountDifferences(const CPixelBlock& a, const CPixelBlock& b)
{
    size_t n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

class HighContrastTest : public CE2eTest {};

TEST_F(HighContrastTest, DialogsTakeTheSystemColoursOnceItIsOn)
{
    CUserColours userColours(kNavy, kYellow);
    ASSERT_TRUE(userColours.IsSet());
    CProcess* pLauncher = nullptr;
    CWindow dialog = OpenDialog(pLauncher, kInstallCaption);
    ASSERT_TRUE(dialog);
    CLauncherResources resources(Disc() + "\\INSTALL.EXE");
    ASSERT_TRUE(resources.IsLoaded()) << resources.Error();
    // Without high contrast: black, whatever the system's colours.
    int yBelowPicture = resources.PictureHeight();
    ASSERT_TRUE(Eventually([&] { return ShowsColourBelow(dialog, yBelowPicture, RGB(0, 0, 0)); }));
    RECT rcPicture = dialog.ClientRectOnScreen();
    rcPicture.bottom = rcPicture.top + yBelowPicture;
    CPixelBlock pictureBefore = CPixelBlock::GrabScreen(rcPicture);

    // High contrast goes on: the system tells every window that its colours changed.
    ASSERT_TRUE(LoadIntoLauncher(*pLauncher, "high-contrast-on.dll"));
    const INT elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    const COLORREF colours[] = {kNavy, kYellow};
    ASSERT_TRUE(SetSysColors(2, elements, colours));
    EXPECT_TRUE(Eventually([&] { return ShowsColourBelow(dialog, yBelowPicture, kNavy); }));
    Screenshots().SaveWindow(dialog, "install-dialog-high-contrast");
    EXPECT_EQ(CountDifferences(pictureBefore, CPixelBlock::GrabScreen(rcPicture)), 0u)
        << "the title picture changed";

    // The About box's texts: window text on the window colour.
    CWindow about = OpenAboutBox(*pLauncher, dialog);
    ASSERT_TRUE(about);
    CWindow title = about.ControlByText(kAboutTitle);
    ASSERT_TRUE(title);
    EXPECT_TRUE(Eventually([&] { return ShowsTextOn(title, kYellow, kNavy); }));
    Screenshots().SaveWindow(about, "about-box-high-contrast");
    ASSERT_TRUE(CUserInput::Press(about, VK_ESCAPE));
    ASSERT_TRUE(CWait::Until([&] { return dialog.IsEnabled(); }));
}

}  // namespace
}  // namespace e2e
