// The demo setup's and uninstaller's wizards (NSIS, German), driven as a person drives them:
// each page's controls live in a page dialog inside the wizard's own dialog, and a page is
// known by what its "next" button says.
#pragma once

#include "CWindow.h"
#include "DiscNames.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The wizards' windows, as NSIS names them in German, and the controls the cases use.
inline constexpr char kWizardCaption[] = "Installation von " E2E_ENTRY_NAME;
inline constexpr char kUninstallWizardCaption[] = "Deinstallation von " E2E_ENTRY_NAME;
inline constexpr int kWizardNext = 1;
inline constexpr int kWizardFolderEdit = 1019;
inline constexpr char kRunGameText[] = E2E_GAME " jetzt starten";

// The wizard with this caption, of the process when one is given, once it is shown; empty
// when none appears.
testkit::CWindow WaitForWizard(const std::string& caption, DWORD processId = 0);
// The texts of every window inside the wizard, by control number, as each control gives it
// (an edit control's text is not its caption).
using CTexts = std::vector<std::pair<int, std::string>>;
CTexts WizardTexts(const testkit::CWindow& wizard);
// True when one of those texts holds part.
bool WizardShows(const testkit::CWindow& wizard, const std::string& part);
// The window inside the wizard whose text is exactly text; empty when there is none.
testkit::CWindow WizardControl(const testkit::CWindow& wizard, const std::string& text);

// Waits until the window's process waits for input and its pixels on the screen stay still.
void WaitUntilSettled(const testkit::CWindow& window);
// Waits until the "next" button says nextCaption and is enabled, and the page is drawn and
// waiting for input; fails on a page whose wizard caption ends in a blank.
::testing::AssertionResult WaitForPage(const testkit::CWindow& wizard, const std::string& nextCaption);
// Clicks the "next" button and waits until it says something else or goes with the wizard.
::testing::AssertionResult LeavePage(const testkit::CWindow& wizard);

// Walks the setup wizard from its welcome page to its end: on each page it waits for the
// page ("&Weiter >", "&Installieren", "&Fertigstellen", WaitForPage), calls onPage with that
// text and leaves the page (LeavePage).
void WalkTheSetupWizard(const testkit::CWindow& wizard,
                        const std::function<void(const std::string& button)>& onPage);

}  // namespace e2e
