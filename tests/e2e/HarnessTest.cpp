// The harness proved on windows of its own (tests/e2e/fixtures): finding a message box and
// a dialog of another process, reading them, pressing their buttons and keys with real
// input, telling icons apart, answering help requests, finding what a process started, and
// writing PNG files.
#include "CE2eTest.h"
#include "CFileSystem.h"
#include "CIconMatcher.h"
#include "CPixelBlock.h"
#include "CPngWriter.h"
#include "CProcessJanitor.h"
#include "CRegistryRecord.h"
#include "CUserInput.h"
#include "CWindowFinder.h"
#include "FixtureIds.h"
#include "TestPaths.h"

#include <cstring>

namespace e2e {
namespace {

using namespace testkit;

// Checks the tools that the end-to-end tests rely on, using a small fixture program as the other
// process. A test starts the fixture with an argument string, waits for its window, reads that
// window from outside and then drives it with input. The fixture's exit code is the evidence that
// the intended button was reached, so the code is read only after the process has ended. Further
// tests cover screen pixels, the registry record and the PNG writer; the PNG tests need no window,
// so they use plain TEST and decode the writer's output with a small reader.
class HarnessTest : public CE2eTest {
protected:
    // The program name is put in front as the command line's first word, so "dialog" runs as
    // "e2e-fixture.exe dialog" in the folder of the current case.
    CProcess& StartFixture(const std::string& arguments)
    {
        return Start(CTestPaths::Fixture(), "e2e-fixture.exe " + arguments, CaseFolder());
    }
};

TEST_F(HarnessTest, MessageBoxIsReadAndAnsweredByMouse)
{
    // 0x24 is MB_YESNO (0x04) with MB_ICONQUESTION (0x20); the bars separate the type, the caption
    // and the text.
    CProcess& box = StartFixture("msgbox 0x24|Harness Question|Shall the harness click No?");
    CWindow window = WaitForDialog(box, "Harness Question");
    ASSERT_TRUE(window);
    Screenshots().SaveWindow(window, "question-box");

    EXPECT_EQ(window.ClassName(), CWindowFinder::kDialogClass);
    EXPECT_FALSE(window.Owner());
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_TRUE(window.HasStyle(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(window.Control(CWindowFinder::kMessageBoxTextId).Caption(),
              "Shall the harness click No?");
    // Wine creates every button and destroys those not asked for.
    EXPECT_EQ(window.Buttons(), (std::vector<std::string>{"6 &Yes", "7 &No"}));
    // With no default button chosen in the type, the first one, Yes, holds the focus. Clicking No
    // below therefore proves that the mouse hit its target: a stray Enter would end the box with 6
    // instead of 7.
    EXPECT_EQ(window.Focus(), window.Control(IDYES));
    EXPECT_EQ(CWindow::Foreground(), window);
    EXPECT_EQ(CIconMatcher::OfMessageBox(window), CMessageIcon::Question);

    ASSERT_TRUE(CUserInput::Click(window.Control(IDNO)));
    EXPECT_TRUE(CWindowFinder::WaitUntilGone(window));
    ASSERT_TRUE(box.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(box.ExitCode(), static_cast<DWORD>(IDNO));
}

TEST_F(HarnessTest, ProgramsStartedByAProcessAreFoundAfterItEnds)
{
    // Serves as the counter-example: it is still running when the parent's children are listed,
    // and must not be counted among them.
    CProcess& earlier = StartFixture("msgbox 0|Harness Earlier|first");
    ASSERT_TRUE(WaitForDialog(earlier, "Harness Earlier"));
    CProcess& parent = StartFixture("spawn msgbox 0|Harness Child|started");
    ASSERT_TRUE(parent.WaitForExit(CWait::kTimeout));
    ASSERT_EQ(parent.ExitCode(), 0u);
    // The query names only the caption, since the child's process id is not known here: the parent
    // started it, not the test.
    CWindowQuery query;
    query.caption = "Harness Child";
    CWindow child = CWindowFinder::WaitFor(query);
    ASSERT_TRUE(child);
    // Exactly one id is expected, and it must be that of the process owning the window found by
    // caption, although the parent itself has already ended.
    EXPECT_EQ(CProcessJanitor::StartedBy(parent.Handle()), std::vector<DWORD>{child.ProcessId()});
    // The test started the earlier fixture itself; that started nothing.
    EXPECT_TRUE(CProcessJanitor::StartedBy(earlier.Handle()).empty());
}

TEST_F(HarnessTest, MessageBoxIconsAreToldApart)
{
    const struct {
        UINT type;
        CMessageIcon icon;
    } cases[] = {
        {MB_ICONHAND, CMessageIcon::Hand},
        {MB_ICONEXCLAMATION, CMessageIcon::Exclamation},
        {MB_ICONASTERISK, CMessageIcon::Asterisk},
        {MB_ICONQUESTION, CMessageIcon::Question},
        {MB_OK, CMessageIcon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(IconName(c.icon));
        // The type goes out in decimal here, for example "32" for MB_ICONQUESTION, while the first
        // test passes hexadecimal with its 0x.
        CProcess& box = StartFixture("msgbox " + std::to_string(c.type) + "|Harness Icon|Which?");
        CWindow window = WaitForDialog(box, "Harness Icon");
        ASSERT_TRUE(window);
        // What is streamed after the check is evaluated only when the check fails, so the
        // screenshot is saved for a mismatch and not on a good run.
        EXPECT_EQ(CIconMatcher::OfMessageBox(window), c.icon)
            << window.Control(CIconMatcher::kMessageBoxIconId).Info() << "; saved "
            << Screenshots().SaveWindow(window, IconName(c.icon));
        // Escape ends an OK box with IDCANCEL, as the close box does.
        ASSERT_TRUE(CUserInput::Press(window, VK_ESCAPE));
        // Waiting for the end also keeps the boxes of successive passes from standing on the
        // screen together.
        ASSERT_TRUE(box.WaitForExit(CWait::kTimeout));
        EXPECT_EQ(box.ExitCode(), static_cast<DWORD>(IDCANCEL));
    }
}

TEST_F(HarnessTest, DialogControlsFocusAndKeys)
{
    CProcess& fixture = StartFixture("dialog");
    CWindow dialog = WaitForDialog(fixture, "Harness Fixture");
    ASSERT_TRUE(dialog);
    Screenshots().SaveWindow(dialog, "fixture-dialog");

    // Template order, texts, and the disabled button as the user sees it.
    std::vector<CControlInfo> controls = dialog.Controls();
    // Fatal on purpose: the loop indexes both five-entry arrays by control number, and a sixth
    // control would read past their ends.
    ASSERT_EQ(controls.size(), 5u);
    const int ids[] = {IDC_FIXTURE_STATUS, IDC_FIXTURE_FIRST, IDC_FIXTURE_SECOND,
                       IDC_FIXTURE_THIRD, IDCANCEL};
    const char* texts[] = {"No help asked yet", "&First", "&Second", "&Third", "Cancel"};
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i].id, ids[i]) << controls[i];
        EXPECT_EQ(controls[i].text, texts[i]) << controls[i];
        EXPECT_EQ(controls[i].enabled, ids[i] != IDC_FIXTURE_SECOND) << controls[i];
        EXPECT_TRUE(controls[i].visible) << controls[i];
    }
    // The button kind sits in the low bits of the style, so the mask removes the other style bits
    // before the comparison.
    EXPECT_EQ(controls[1].style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    // 45 by 14 dialog units at 8-point MS Sans Serif: wider than tall, a few dozen pixels.
    RECT rcFirst = controls[1].rectInParent;
    // With the usual base units of 6 by 13 pixels for that font, the button is about 45 * 6 / 4 =
    // 68 wide and 14 * 13 / 8 = 23 high, and 68 exceeds 46. A ratio is tested because the exact
    // pixels depend on the font and the resolution.
    EXPECT_GT(rcFirst.right - rcFirst.left, 2 * (rcFirst.bottom - rcFirst.top));

    // Focus starts on the first tab stop and Tab skips the disabled button.
    EXPECT_EQ(dialog.Focus(), dialog.Control(IDC_FIXTURE_FIRST));
    ASSERT_TRUE(CUserInput::Press(dialog, VK_TAB));
    EXPECT_TRUE(CWait::Until([&] { return dialog.Focus() == dialog.Control(IDC_FIXTURE_THIRD); }))
        << "focus on " << dialog.Focus();
    // Going back from the third button must skip the disabled one as well, which shows that Shift
    // was really held: a plain Tab would move on to Cancel.
    ASSERT_TRUE(CUserInput::Press(dialog, VK_TAB, VK_SHIFT));
    EXPECT_TRUE(CWait::Until([&] { return dialog.Focus() == dialog.Control(IDC_FIXTURE_FIRST); }))
        << "focus on " << dialog.Focus();

    // A real click on a disabled button does nothing; Alt+T presses "&Third".
    ASSERT_TRUE(CUserInput::Click(dialog.Control(IDC_FIXTURE_SECOND)));
    // Without this wait the next check could pass merely because the dialog had not yet got round
    // to the click.
    ASSERT_TRUE(CUserInput::WaitUntilHandled(dialog));
    EXPECT_TRUE(fixture.IsRunning());
    ASSERT_TRUE(CUserInput::PressAlt(dialog, 'T'));
    ASSERT_TRUE(fixture.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(fixture.ExitCode(), static_cast<DWORD>(IDC_FIXTURE_THIRD));
}

TEST_F(HarnessTest, SystemMenuAndSysCommand)
{
    CProcess& fixture = StartFixture("dialog");
    CWindow dialog = WaitForDialog(fixture, "Harness Fixture");
    ASSERT_TRUE(dialog);

    // Alt+Space opens the system menu: a popup menu window of the fixture's.
    ASSERT_TRUE(CUserInput::OpenSystemMenu(dialog));
    CWindowQuery menuQuery;
    // Menu windows of other programs share the class "#32768", so the process id narrows the
    // search to the fixture.
    menuQuery.processId = fixture.Id();
    menuQuery.className = "#32768";
    CWindow menu = CWindowFinder::WaitFor(menuQuery);
    ASSERT_TRUE(menu) << "no system menu";
    Screenshots().SaveScreen("system-menu");
    EXPECT_TRUE(dialog.IsInMenuMode());
    // The first Escape closes the popup but keeps the menu mode (a posted command would
    // wait behind it); the second one ends it.
    ASSERT_TRUE(CUserInput::Press(dialog, VK_ESCAPE));
    EXPECT_TRUE(CWindowFinder::WaitUntilGone(menu));
    ASSERT_TRUE(CUserInput::WaitUntilHandled(dialog));
    EXPECT_TRUE(dialog.IsInMenuMode());
    ASSERT_TRUE(CUserInput::Press(dialog, VK_ESCAPE));
    EXPECT_TRUE(CWait::Until([&] { return !dialog.IsInMenuMode(); }));
    ASSERT_TRUE(CUserInput::WaitUntilHandled(dialog));
    EXPECT_TRUE(fixture.IsRunning());

    // Sent only now that the menu mode is over, as a posted command would otherwise stay waiting.
    // Closing this way gives IDCANCEL, the Cancel button's own id.
    CUserInput::PostSysCommand(dialog, SC_CLOSE);
    ASSERT_TRUE(fixture.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(fixture.ExitCode(), static_cast<DWORD>(IDCANCEL));
}

TEST_F(HarnessTest, F1ReachesTheStandInHelpViewer)
{
    // Set before F1 is pressed, because the answer is given while the request is being handled.
    // FALSE is what later appears as the 0 in the status text.
    HelpViewer().SetAnswer(FALSE);
    CProcess& fixture = StartFixture("dialog");
    CWindow dialog = WaitForDialog(fixture, "Harness Fixture");
    ASSERT_TRUE(dialog);

    ASSERT_TRUE(CUserInput::Press(dialog, VK_F1));
    ASSERT_TRUE(HelpViewer().WaitForRequests(1));
    std::vector<CHelpRequest> requests = HelpViewer().Requests();
    // The wait asks for one request; this check also rules out a second one, and makes indexing
    // the list valid.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(requests[0].data, static_cast<DWORD>(FIXTURE_HELP_CONTEXT));
    EXPECT_EQ(requests[0].file, CFileSystem::Join(CFileSystem::ProgramFolder(), "e2e-fixture.HLP"));
    EXPECT_EQ(CWindow(requests[0].hwndCaller), dialog);
    // The stand-in's answer is what WinHelpA returned.
    CWindow status = dialog.Control(IDC_FIXTURE_STATUS);
    // Polled, because the request reaches the viewer before WinHelpA returns, and the fixture can
    // show the result only after that.
    EXPECT_TRUE(CWait::Until([&] { return status.Caption() == "Help answered 0"; }))
        << status.Caption();
}

TEST_F(HarnessTest, PixelsOfADialogAreItsColours)
{
    CProcess& fixture = StartFixture("dialog");
    CWindow dialog = WaitForDialog(fixture, "Harness Fixture");
    ASSERT_TRUE(dialog);

    // The pixels come from the screen, not from the window, so anything covering the dialog would
    // be read in its place.
    CPixelBlock client = CPixelBlock::GrabScreen(dialog.ClientRectOnScreen());
    ASSERT_FALSE(client.IsEmpty());
    EXPECT_EQ(client.MostCommon(), GetSysColor(COLOR_3DFACE));
    // The status text is drawn in the window text colour.
    CPixelBlock text = CPixelBlock::GrabScreen(dialog.Control(IDC_FIXTURE_STATUS).Rect());
    // The low threshold shows that text was drawn without tying the test to the exact shape of the
    // letters.
    EXPECT_GT(text.Count(GetSysColor(COLOR_WINDOWTEXT)), 20u);
}

TEST_F(HarnessTest, RegistryRecordIsSetReadAndCleared)
{
    ASSERT_TRUE(CRegistryRecord::SetString(CRegistryRecord::kPath, "C:\\Games\\Norvaly"));
    // The length is given because the second byte is zero and would otherwise end the string. The
    // hyphen also ends the \xFF escape, which would swallow the following f as a hex digit.
    const std::string binary("\x01\x00\xFF-f", 5);
    ASSERT_TRUE(CRegistryRecord::Set(CRegistryRecord::kUninstall, REG_BINARY, binary));

    std::optional<CRegValue> path = CRegistryRecord::Get("PATH");  // names ignore case
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->type, static_cast<DWORD>(REG_SZ));
    // The text has 16 characters; the 17th byte is the terminating zero, which is stored with a
    // REG_SZ value.
    EXPECT_EQ(path->bytes, std::string("C:\\Games\\Norvaly", 17));
    std::optional<CRegValue> uninstall = CRegistryRecord::Get(CRegistryRecord::kUninstall);
    ASSERT_TRUE(uninstall.has_value());
    EXPECT_EQ(uninstall->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(uninstall->bytes, binary);
    // A value that exists but is not a string must give no string, rather than its raw bytes.
    EXPECT_FALSE(CRegistryRecord::GetString(CRegistryRecord::kUninstall).has_value());

    ASSERT_TRUE(CRegistryRecord::Clear());
    // Clearing must remove the record's top key, yet leave the shared "SOFTWARE" key standing.
    EXPECT_FALSE(CRegistryRecord::KeyExists(CRegistryRecord::kTopKey));
    EXPECT_TRUE(CRegistryRecord::KeyExists("SOFTWARE"));
}

// A file that another program makes with the folders it lies in, which are not there yet
// when the wait begins: the wait follows the folders as they appear and sees the file.
TEST_F(HarnessTest, WaitForAFileFollowsItsFoldersAsTheyAppear)
{
    const std::string folder = std::string(kGameFolderRoot) + "\\Made\\Later";
    const std::string file = folder + "\\made.txt";
    ASSERT_FALSE(CFileSystem::Exists(kGameFolderRoot));
    std::optional<std::string> cmd = CEnvironment::Current().Get("ComSpec");
    ASSERT_TRUE(cmd.has_value()) << "no ComSpec";
    CProcess& maker = Start(*cmd, "cmd.exe /c mkdir " + folder + " && echo made>" + file, CaseFolder());
    EXPECT_TRUE(CFileSystem::WaitUntilExists(file, NULL, CWait::kTimeout)) << file;
    ASSERT_TRUE(maker.WaitForExit(CWait::kTimeout));
    EXPECT_EQ(maker.ExitCode(), 0u);
}

// A minimal reader for what CPngWriter writes: chunks with their CRCs, one zlib stream of
// stored blocks with its Adler-32, rows with filter 0. Returns the RGB bytes.
std::vector<uint8_t> ReadStoredPng(const std::string& png, int& width, int& height)
{
    // PNG stores numbers with the high byte first. The step through uint8_t matters where char is
    // signed: a byte such as 0xFF would otherwise widen to 0xFFFFFFFF and spoil the upper bits.
    auto big32 = [&](size_t pos) {
        return (uint32_t(uint8_t(png[pos])) << 24) | (uint32_t(uint8_t(png[pos + 1])) << 16)
             | (uint32_t(uint8_t(png[pos + 2])) << 8) | uint32_t(uint8_t(png[pos + 3]));
    };
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string zlib;
    std::vector<std::string> types;
    // A chunk takes 12 bytes besides its data: length, type and CRC of 4 each. IEND has no data,
    // so the last pass starts exactly 12 bytes before the end.
    for (size_t pos = 8; pos + 12 <= png.size();) {
        uint32_t cb = big32(pos);
        std::string type = png.substr(pos + 4, 4);
        types.push_back(type);
        // The CRC follows the data and covers type and data but not the length, hence the start at
        // pos + 4 and the size cb + 4.
        EXPECT_EQ(big32(pos + 8 + cb), CPngWriter::Crc32(&png[pos + 4], cb + 4)) << type;
        if (type == "IHDR") {
            width = static_cast<int>(big32(pos + 8));
            height = static_cast<int>(big32(pos + 12));
            // Bit depth 8, colour type 2 (RGB), then zero for compression, filter method and no
            // interlacing.
            EXPECT_EQ(png.substr(pos + 16, 5), std::string("\x08\x02\x00\x00\x00", 5));
        } else if (type == "IDAT") {
            zlib += png.substr(pos + 8, cb);
        }
        pos += 12 + cb;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    std::string raw;
    // Skips the two-byte zlib header.
    size_t pos = 2;
    for (bool bFinal = false; !bFinal && pos + 5 <= zlib.size();) {
        // Bit 0 marks the last block and bits 1 and 2 hold its type, zero for stored. The length
        // and its complement follow with the low byte first, making a header of 5 bytes.
        bFinal = zlib[pos] & 1;
        EXPECT_EQ(zlib[pos] & 6, 0) << "not a stored block";
        uint32_t len = uint8_t(zlib[pos + 1]) | (uint8_t(zlib[pos + 2]) << 8);
        uint32_t nlen = uint8_t(zlib[pos + 3]) | (uint8_t(zlib[pos + 4]) << 8);
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        raw += zlib.substr(pos + 5, len);
        pos += 5 + len;
    }
    // After the final block only the 4 bytes of the Adler-32 may remain.
    EXPECT_EQ(pos + 4, zlib.size());
    uint32_t adler = (uint32_t(uint8_t(zlib[pos])) << 24) | (uint32_t(uint8_t(zlib[pos + 1])) << 16)
                   | (uint32_t(uint8_t(zlib[pos + 2])) << 8) | uint32_t(uint8_t(zlib[pos + 3]));
    EXPECT_EQ(adler, CPngWriter::Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> rgb;
    // Each row in the stream is one byte longer than this, for the filter byte in front: 200
    // pixels give 600 bytes of colour and 601 in the stream.
    size_t cbRow = static_cast<size_t>(width) * 3;
    for (size_t row = 0; row + cbRow < raw.size() + 1; row += cbRow + 1) {
        EXPECT_EQ(raw[row], '\0') << "row filter";
        rgb.insert(rgb.end(), raw.begin() + row + 1, raw.begin() + row + 1 + cbRow);
    }
    return rgb;
}

TEST(HarnessPng, ChecksumsMatchTheirReferenceValues)
{
    EXPECT_EQ(CPngWriter::Crc32("123456789", 9), 0xCBF43926u);
    // This is the CRC of an IEND chunk, whose data is empty, so the type alone is summed.
    EXPECT_EQ(CPngWriter::Crc32("IEND", 4), 0xAE426082u);
    // The low half can be checked by hand: the letters add up to 919, and with the starting 1 that
    // makes 920, or 0x398.
    EXPECT_EQ(CPngWriter::Adler32("Wikipedia", 9), 0x11E60398u);
}

TEST(HarnessPng, EncodedImageReadsBackByteForByte)
{
    // 200 by 150 makes about 90 KB of rows: two stored blocks, one of them full.
    for (auto [cx, cy] : {std::pair<int, int>{1, 1}, {3, 2}, {200, 150}}) {
        SCOPED_TRACE(std::to_string(cx) + "x" + std::to_string(cy));
        std::vector<uint8_t> rgb(static_cast<size_t>(cx) * cy * 3);
        // Neighbouring bytes differ, so swapped channels or shifted pixels would show: the first
        // two pixels are 0, 7, 14 and 22, 29, 36. Larger values wrap at 256.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
        int width = 0, height = 0;
        std::vector<uint8_t> back = ReadStoredPng(CPngWriter::Encode(cx, cy, rgb), width, height);
        EXPECT_EQ(width, cx);
        EXPECT_EQ(height, cy);
        EXPECT_EQ(back, rgb);
    }
    // Two by two pixels need 12 bytes; with 11 the encoder must return nothing rather than a
    // damaged image.
    EXPECT_TRUE(CPngWriter::Encode(2, 2, std::vector<uint8_t>(11)).empty());
}

}  // namespace
}  // namespace e2e
