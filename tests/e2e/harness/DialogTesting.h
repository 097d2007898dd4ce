// Shared by the tests of the Install, Play / Uninstall and About dialogs: what the dialogs look
// like on the screen, checked from outside (layout against the template, centring, the title
// picture, colours, the icon), and a user's actions as table rows.
#pragma once

#include "CLauncherResources.h"
#include "CPixelBlock.h"
#include "CReferenceDialog.h"
#include "CWait.h"
#include "CWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// One way a user ends a dialog or starts an action, as a row of a case table.
struct CUserAction {
    const char* name;
    std::function<bool(const testkit::CWindow& dialog)> perform;
};
// Its name in the test names.
void PrintTo(const CUserAction& action, std::ostream* os);
std::string ActionName(const ::testing::TestParamInfo<CUserAction>& info);

// One control of a dialog template: number (-1 shows as 0xFFFF), text (nullptr: not
// compared), origin and size in dialog units (a size of 0 by 0: not compared).
struct CTemplateControl {
    int id;
    const char* text;
    int x, y, cx, cy;
};

// Window and client size, and the controls in template order with their numbers, texts and
// places, as the template gives them on this display (the reference dialog is made with the
// same style, font and size).
::testing::AssertionResult HasTemplateLayout(const testkit::CWindow& dialog,
                                             const testkit::CReferenceDialog& reference,
                                             const std::vector<CTemplateControl>& controls);

// rc lies in the middle of area, to a pixel.
::testing::AssertionResult IsCentredIn(const RECT& rc, const RECT& area);

// The client area shows the title picture with its top-left corner at (xMargin, 0), pixel for
// pixel in the bitmap's colours, and black everywhere else; the controls are left out.
::testing::AssertionResult ShowsTitlePicture(const testkit::CWindow& dialog,
                                             const CLauncherResources& resources, int xMargin);
// The margin the picture rule gives for a client area cxClient pixels wide.
int TitlePictureMargin(int cxClient, int cxPicture);

// Resizes the dialog from outside so that its client area is cxClient pixels wide, and has
// it painted again.
bool SetClientWidth(const testkit::CWindow& dialog, int cxClient);

// A push button with the system's face and text colours (not the dialog's black and white).
::testing::AssertionResult ShowsSystemColours(const testkit::CWindow& button);
// The client area is black wherever no control stands.
::testing::AssertionResult ShowsBlackAroundTheControls(const testkit::CWindow& dialog);
// A static control with white text on black and nothing else.
::testing::AssertionResult ShowsWhiteTextOnBlack(const testkit::CWindow& text);
// A static control with text of crText on crBack and nothing else.
::testing::AssertionResult ShowsTextOn(const testkit::CWindow& text, COLORREF crText, COLORREF crBack);
// The client area from row yTop down is colour wherever no control stands.
::testing::AssertionResult ShowsColourBelow(const testkit::CWindow& dialog, int yTop, COLORREF colour);

// Where in shown icon 128 appears, drawn from its cxImage image at cxDraw pixels square:
// every pixel that the icon covers has the icon's colour there.
std::optional<POINT> FindIcon(const testkit::CPixelBlock& shown,
                              const CLauncherResources& resources, int cxImage, int cxDraw);

// check() once it succeeds, or its last failure after dwTimeout ms: for what the screen shows
// once the program has painted.
::testing::AssertionResult Eventually(const std::function<::testing::AssertionResult()>& check,
                                      DWORD dwTimeout = testkit::CWait::kTimeout);

}  // namespace e2e
