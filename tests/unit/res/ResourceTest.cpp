// INSTALL.EXE's resources, read from the built program file itself.
#include "DialogTemplateReader.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

// The handle stays open for the whole run and the tests share it. If the load fails, the null is
// kept too, and a lookup in a null module searches the test program's own resources;
// ProgramFileLoads shows the real cause.
HMODULE Program()
{
    // Loading as a data file maps the resources without running the program's entry point or
    // resolving its imports.
    static HMODULE s_hModule = ::LoadLibraryExA(INSTALL_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return s_hModule;
}

// The bytes of resource (type, id), or empty.
std::string ResourceBytes(LPCSTR pszType, WORD wId)
{
    // Both the type and the id are ordinals here, so callers pass numbers such as
    // MAKEINTRESOURCEA(5) for dialogs.
    HRSRC hRes = ::FindResourceA(Program(), MAKEINTRESOURCEA(wId), pszType);
    if (hRes == nullptr)
        return std::string();
    // The locked pointer points into the loaded module. The copy takes its length from
    // SizeofResource, since resource data holds zero bytes and no terminator.
    const char* p = static_cast<const char*>(::LockResource(::LoadResource(Program(), hRes)));
    return std::string(p, ::SizeofResource(Program(), hRes));
}

// Reads a T at a byte offset, copying it because the offset need not be aligned for T. A read that
// would pass the end gives zero, so an expected 0 proves nothing unless the size is checked as
// well.
template <class T> T At(const std::string& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

const char kButton[] = "#128";
const char kStatic[] = "#130";

// What is not listed here (extended style, help id, creation data) is expected to be zero for each
// control.
struct ExpectedItem {
    DWORD dwId; const char* pszClass; const char* pszText; DWORD dwStyle;
    short x, y, cx, cy;
};

struct ExpectedDialog {
    WORD wId; bool bExtended; DWORD dwStyle; DWORD dwExStyle; short cx, cy;
    const char* pszCaption; std::vector<ExpectedItem> items;
};

TEST(Resources, ProgramFileLoads)
{
    ASSERT_NE(nullptr, Program()) << INSTALL_EXE_PATH;
}

TEST(Resources, DialogTemplatesHoldEveryFieldAsDesigned)
{
    const ExpectedDialog dialogs[] = {
        { 100, false, 0x80C800C0, 0, 217, 62, "About Install", {
            { 0xFFFF, kStatic, "#128", 0x50000003, 11, 17, 21, 20 },
            { 0xFFFF, kStatic, "Install Demo version of Norvaly", 0x50020080, 40, 10, 119, 8 },
            { 0xFFFF, kStatic, "\xA9 2026 Kalmora.\nAll rights reserved.", 0x50020000, 40, 25, 83, 27 },
            { IDOK, kButton, "OK", 0x50030001, 178, 7, 32, 14 } } },
        { 102, true, 0x90C800C4, 0x00040000, 369, 187, "Install Norvaly", {
            { 1002, kButton, "&Install", 0x50010000, 113, 169, 50, 14 },
            { IDCANCEL, kButton, "&Beenden", 0x50010000, 207, 169, 50, 14 },
            { 1003, kStatic, "Norvaly", 0x5000008D, 0, 0, 369, 177 } } },
        { 131, false, 0x80C800C0, 0, 369, 206, "Play / Uninstall Norvaly", {
            { 1000, kButton, "&Starten", 0x50010000, 93, 184, 50, 14 },
            { IDCANCEL, kButton, "&Beenden", 0x50010000, 225, 184, 50, 14 },
            { 3, kButton, "&Uninstall", 0x50010000, 159, 184, 50, 14 },
            { 1003, kStatic, "Norvaly", 0x5000008D, 0, 0, 369, 177 } } },
    };
    for (const ExpectedDialog& e : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(e.wId));
        std::string bytes = ResourceBytes(MAKEINTRESOURCEA(5), e.wId);
        // An ASSERT leaves the whole test, so the dialogs after a missing or unreadable one are
        // not compared.
        ASSERT_FALSE(bytes.empty());
        DialogTemplate d;
        ASSERT_TRUE(ReadDialogTemplate(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), d));
        EXPECT_EQ(e.bExtended, d.bExtended);
        // Only the extended format stores these fields; a classic template has no place for them.
        if (e.bExtended) {
            EXPECT_EQ(1, d.wVersion);
            EXPECT_EQ(0xFFFF, d.wSignature);
            EXPECT_EQ(0u, d.dwHelpId);
            EXPECT_EQ(0, d.wWeight);
            EXPECT_EQ(0, d.bItalic);
            EXPECT_EQ(DEFAULT_CHARSET, d.bCharSet);
        }
        EXPECT_EQ(e.dwStyle, d.dwStyle);
        EXPECT_EQ(e.dwExStyle, d.dwExStyle);
        EXPECT_EQ(0, d.x);
        EXPECT_EQ(0, d.y);
        EXPECT_EQ(e.cx, d.cx);
        EXPECT_EQ(e.cy, d.cy);
        EXPECT_EQ("", d.menu);
        EXPECT_EQ("", d.windowClass);
        EXPECT_EQ(e.pszCaption, d.caption);
        EXPECT_EQ(8, d.wPointSize);
        EXPECT_EQ("MS Sans Serif", d.typeface);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the
        // expected count.
        ASSERT_EQ(e.items.size(), d.items.size());
        for (size_t i = 0; i < e.items.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i + 1));
            const ExpectedItem& ei = e.items[i];
            const DialogItem& di = d.items[i];
            // A classic template stores a control's id in 16 bits, an extended one in 32, so the
            // id -1 reads as 0xFFFF in the first and 0xFFFFFFFF in the second.
            DWORD dwId = e.bExtended && ei.dwId == 0xFFFF ? 0xFFFFFFFF : ei.dwId;
            EXPECT_EQ(dwId, di.dwId);
            EXPECT_EQ(ei.pszClass, di.windowClass);
            EXPECT_EQ(ei.pszText, di.text);
            EXPECT_EQ(ei.dwStyle, di.dwStyle);
            EXPECT_EQ(0u, di.dwExStyle);
            EXPECT_EQ(0u, di.dwHelpId);
            EXPECT_EQ(ei.x, di.x);
            EXPECT_EQ(ei.y, di.y);
            EXPECT_EQ(ei.cx, di.cx);
            EXPECT_EQ(ei.cy, di.cy);
            EXPECT_EQ(0, di.cbCreationData);
        }
        // Nothing after the last control but alignment padding.
        EXPECT_LE(bytes.size() - d.cbParsed, 3u);
    }
}

TEST(Resources, TitlePictureIsThePackedDibOfTheDesign)
{
    // A bitmap resource lacks the file header of a .bmp file: it starts at the 40-byte info
    // header, then come the colour table and the rows.
    std::string dib = ResourceBytes(MAKEINTRESOURCEA(2), 135);
    ASSERT_EQ(160636u, dib.size());
    EXPECT_EQ(40u, At<DWORD>(dib, 0));          // biSize
    EXPECT_EQ(554, At<LONG>(dib, 4));           // biWidth
    EXPECT_EQ(287, At<LONG>(dib, 8));           // biHeight: bottom-up
    EXPECT_EQ(1, At<WORD>(dib, 12));            // biPlanes
    EXPECT_EQ(8, At<WORD>(dib, 14));            // biBitCount
    EXPECT_EQ(0u, At<DWORD>(dib, 16));          // BI_RGB
    EXPECT_EQ(159572u, At<DWORD>(dib, 20));     // biSizeImage: 287 rows of 556 bytes
    // Resolution in pixels per metre, across and then down; 2834 is about 72 per inch.
    EXPECT_EQ(2834, At<LONG>(dib, 24));
    EXPECT_EQ(2834, At<LONG>(dib, 28));
    // With 8 bits per pixel, zero means the full table of 256 colours, which the size sum below
    // counts at 4 bytes each.
    EXPECT_EQ(0u, At<DWORD>(dib, 32));          // biClrUsed
    EXPECT_EQ(0u, At<DWORD>(dib, 36));          // biClrImportant
    EXPECT_EQ(40u + 256 * 4 + 159572, dib.size());
}

// Bitmaps 136 and 137: the title picture at 1.5 and 2 times its size, laid out as bitmap 135.
TEST(Resources, LargerTitlePicturesArePackedDibsOfTheirScale)
{
    // 287 rows times 1.5 is 430.5, rounded up to 431.
    struct { WORD wId; LONG cx, cy; } const pictures[] = { { 136, 831, 431 }, { 137, 1108, 574 } };
    for (const auto& e : pictures) {
        SCOPED_TRACE("bitmap " + std::to_string(e.wId));
        std::string dib = ResourceBytes(MAKEINTRESOURCEA(2), e.wId);
        // Rows are padded to a multiple of 4 bytes: a width of 831 gives 832, times 431 rows is
        // 358592 bytes. 1108 needs no padding.
        DWORD cbRows = ((e.cx + 3) & ~3) * e.cy;
        ASSERT_EQ(40u + 256 * 4 + cbRows, dib.size());
        EXPECT_EQ(40u, At<DWORD>(dib, 0));
        EXPECT_EQ(e.cx, At<LONG>(dib, 4));
        EXPECT_EQ(e.cy, At<LONG>(dib, 8));
        EXPECT_EQ(1, At<WORD>(dib, 12));
        EXPECT_EQ(8, At<WORD>(dib, 14));
        EXPECT_EQ(0u, At<DWORD>(dib, 16));
        EXPECT_EQ(cbRows, At<DWORD>(dib, 20));
        EXPECT_EQ(0u, At<DWORD>(dib, 32));
    }
}

// Answering TRUE to WM_INITDIALOG lets the system set the default focus; FALSE for the rest leaves
// it to the default dialog handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The About box's notice (control 3) in the box made from the program's own template, as
// the static control draws it: every line of the text fits the control's width, so the
// control breaks none, and all of them its height.
TEST(Resources, AboutNoticeFitsItsControlWithoutBreaking)
{
    // The data-file handle is enough here, because the template uses only system control classes
    // and the dialog procedure is the test's own.
    HWND hBox = ::CreateDialogParamA(Program(), MAKEINTRESOURCEA(100), nullptr, PlainDialogProc, 0);
    ASSERT_NE(nullptr, hBox);
    HWND hNotice = nullptr;
    // The notice cannot be fetched by its id, since the box's three static controls share 0xFFFF;
    // it is found by its text instead.
    for (HWND h = ::GetWindow(hBox, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char szText[128] = "";
        ::GetWindowTextA(h, szText, sizeof szText);
        if (strstr(szText, "Kalmora") != nullptr)
            hNotice = h;
    }
    ASSERT_NE(nullptr, hNotice);
    char szNotice[128] = "";
    ::GetWindowTextA(hNotice, szNotice, sizeof szNotice);
    // A client rectangle starts at 0,0, so right and bottom are the control's width and height.
    RECT rcControl;
    ::GetClientRect(hNotice, &rcControl);

    HDC hDC = ::GetDC(hNotice);
    // A fresh DC holds the system font; measuring needs the one the control draws with.
    HGDIOBJ hOldFont = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(hNotice, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    // As SS_LEFT draws it: wrapped at the control's width; and each line on its own, unwrapped.
    RECT rcWrapped = rcControl;
    ::DrawTextA(hDC, szNotice, -1, &rcWrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    // DT_CALCRECT draws nothing but adjusts the rectangle. Without DT_WORDBREAK its right edge
    // becomes that of the widest line; with it, wrapping adds to the height. Equal bottoms
    // therefore mean that no line was broken.
    RECT rcUnwrapped = rcControl;
    ::DrawTextA(hDC, szNotice, -1, &rcUnwrapped, DT_CALCRECT | DT_EXPANDTABS);
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(hNotice, hDC);
    ::DestroyWindow(hBox);

    SCOPED_TRACE(testing::Message() << "\"" << szNotice << "\" in " << rcControl.right << " by "
                                    << rcControl.bottom << " pixels, lines of " << tm.tmHeight);
    EXPECT_LE(rcUnwrapped.right, rcControl.right) << "a line is wider than the control";
    EXPECT_EQ(rcUnwrapped.bottom, rcWrapped.bottom) << "the control breaks a line";
    EXPECT_LE(rcWrapped.bottom, rcControl.bottom) << "the lines are higher than the control";
}

// Counts one resource name per call in the int whose address lParam carries; TRUE keeps the
// enumeration going.
BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR lParam)
{
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

// The manifest that Windows reads at start-up is res/INSTALL.manifest byte for byte, under
// the one type and id it looks for, and no other manifest is there.
TEST(Resources, ManifestIsTheCheckedFileUnderTypeAndId1)
{
    HANDLE hFile = ::CreateFileA(MANIFEST_PATH, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile) << MANIFEST_PATH;
    std::string file(::GetFileSize(hFile, nullptr), '\0');
    DWORD cbRead = 0;
    BOOL bRead = ::ReadFile(hFile, &file[0], static_cast<DWORD>(file.size()), &cbRead, nullptr);
    ::CloseHandle(hFile);
    // A short read would leave zero bytes at the string's end and make the comparison below
    // misleading.
    ASSERT_TRUE(bRead && cbRead == file.size());
    // A missing resource also comes back as an empty string, so an empty file would match it.
    ASSERT_FALSE(file.empty());

    EXPECT_EQ(file, ResourceBytes(MAKEINTRESOURCEA(24), 1));
    int nManifests = 0;
    ::EnumResourceNamesA(Program(), MAKEINTRESOURCEA(24), &CountName,
                         reinterpret_cast<LONG_PTR>(&nManifests));
    EXPECT_EQ(1, nManifests);
}

TEST(Resources, IconGroupHas32And16PixelImagesOf16Colours)
{
    // The group is a directory: a 6-byte header with the image count at offset 4, then 14 bytes
    // per image. The images are separate resources of type 3.
    std::string group = ResourceBytes(MAKEINTRESOURCEA(14), 128);
    ASSERT_GE(group.size(), 6u);
    EXPECT_EQ(0, At<WORD>(group, 0));
    EXPECT_EQ(1, At<WORD>(group, 2));
    ASSERT_EQ(2, At<WORD>(group, 4));
    ASSERT_EQ(6u + 2 * 14, group.size());
    const int sizes[] = { 32, 16 };
    for (int i = 0; i < 2; ++i) {
        // The entries start at offsets 6 and 20.
        size_t e = 6 + 14 * i;
        SCOPED_TRACE("image " + std::to_string(i));
        EXPECT_EQ(sizes[i], At<BYTE>(group, e));
        EXPECT_EQ(sizes[i], At<BYTE>(group, e + 1));
        EXPECT_EQ(16, At<BYTE>(group, e + 2));
        EXPECT_EQ(1, At<WORD>(group, e + 4));
        EXPECT_EQ(4, At<WORD>(group, e + 6));
        // The entry's last word is the id of the image's resource, where an .ico file would hold a
        // file offset.
        std::string image = ResourceBytes(MAKEINTRESOURCEA(3), At<WORD>(group, e + 12));
        EXPECT_EQ(At<DWORD>(group, e + 8), image.size());
        EXPECT_EQ(40u, At<DWORD>(image, 0));
        EXPECT_EQ(sizes[i], At<LONG>(image, 4));
        EXPECT_EQ(2 * sizes[i], At<LONG>(image, 8));  // colour image and mask
        EXPECT_EQ(4, At<WORD>(image, 14));
        // Header, 16 colours, 4-bit image, 1-bit mask, rows padded to 4 bytes.
        size_t rowColour = ((sizes[i] * 4 + 31) / 32) * 4, rowMask = ((sizes[i] + 31) / 32) * 4;
        // For 32 pixels the rows take 16 and 4 bytes: 104 + 32 * 20 = 744. For 16 pixels they take
        // 8 and 4: 104 + 16 * 12 = 296.
        EXPECT_EQ(40 + 64 + sizes[i] * (rowColour + rowMask), image.size());
    }
    // The program's only icon group, so the shell shows it as the file's icon.
    EXPECT_EQ(nullptr, ::FindResourceA(Program(), MAKEINTRESOURCEA(129), MAKEINTRESOURCEA(14)));
}

TEST(Resources, AboutMenuText)
{
    char sz[64] = {};
    // LoadStringA returns the number of characters copied, 0 when the string does not exist.
    ASSERT_GT(::LoadStringA(Program(), 101, sz, sizeof sz), 0);
    EXPECT_STREQ("&About Install...", sz);
}

TEST(Resources, VersionInformation)
{
    DWORD dwHandle = 0;
    // The version functions open the file by its path, so this test does not depend on Program().
    DWORD cb = ::GetFileVersionInfoSizeA(INSTALL_EXE_PATH, &dwHandle);
    ASSERT_GT(cb, 0u);
    std::string data(cb, '\0');
    ASSERT_TRUE(::GetFileVersionInfoA(INSTALL_EXE_PATH, 0, cb, &data[0]));

    // VerQueryValueA hands out pointers into data, which must stay alive and unchanged while they
    // are used.
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT cbFixed = 0;
    ASSERT_TRUE(::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&pFixed), &cbFixed));
    // Each DWORD packs two 16-bit numbers: 0x00010000 is 1.0 and 0x00000001 is 0.1, together the
    // 1, 0, 0, 1 of the strings below.
    EXPECT_EQ(0x00010000u, pFixed->dwFileVersionMS);
    EXPECT_EQ(0x00000001u, pFixed->dwFileVersionLS);
    EXPECT_EQ(0x00010000u, pFixed->dwProductVersionMS);
    EXPECT_EQ(0x00000001u, pFixed->dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), pFixed->dwFileType);

    struct { const char* pszName; const char* pszValue; } strings[] = {
        { "FileVersion", "1, 0, 0, 1" },
        { "ProductVersion", "1, 0, 0, 1" },
        { "FileDescription", "INSTALL MFC Application" },
        { "InternalName", "INSTALL" },
        { "OriginalFilename", "INSTALL.EXE" },
        { "ProductName", "INSTALL Application" },
        { "LegalCopyright", "Copyright \xA9 2026 Kalmora. All rights reserved." },
    };
    for (const auto& s : strings) {
        // The strings are filed under language 0409 (US English) and code page 04B0 (1200,
        // Unicode), both in hex.
        std::string query = std::string("\\StringFileInfo\\040904B0\\") + s.pszName;
        char* pszValue = nullptr;
        UINT cch = 0;
        ASSERT_TRUE(::VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&pszValue), &cch))
            << s.pszName;
        EXPECT_STREQ(s.pszValue, pszValue) << s.pszName;
    }
}

}  // namespace
