// The base of the launch actions' end-to-end cases: the launcher's dialog opened and ready,
// demo programs put where a record value points, and the two outcomes of a click that a
// user can see besides a hand-over: a refusal box, or nothing at all.
#pragma once

#include "CE2eTest.h"

#include <string>
#include <vector>

namespace e2e {

class CLaunchActionTest : public CE2eTest {
protected:
    static constexpr int kUninstallButton = 3;
    static constexpr int kStartButton = 1000;
    static constexpr int kInstallButton = 1002;
    static constexpr int kQuitButton = IDCANCEL;  // "&Beenden"
    static constexpr char kInstallDialog[] = "Install Norvaly";
    static constexpr char kPlayDialog[] = "Play / Uninstall Norvaly";
    // How long a test watches for something that must not happen.
    static constexpr DWORD kQuietTime = 1500;

    void TearDown() override;

    // Starts the launcher (StartLauncher, or program in folder when given) and waits until its
    // dialog with this caption is shown and idle; an empty window, with a failure, otherwise.
    CWindow OpenDialog(CProcess*& pLauncher, const std::string& caption,
                       const std::string& program = std::string(),
                       const std::string& folder = std::string());

    // A copy of the disc's demo program (a path relative to the disc, "GAME\\UNSETUP.EXE")
    // at path, with the folders it needs; removed after the case when it lies outside the
    // case folder and C:\Games.
    bool PutProgram(const std::string& discFile, const std::string& path);
    // Ends and removes those copies now, for the next case of a table.
    void RemovePlacedPrograms();

    // True when, for kQuietTime, the launcher keeps running, starts no demo program and shows
    // no window besides its dialog; then the dialog must still be there and enabled.
    ::testing::AssertionResult NothingHappens(const CProcess& launcher, const CWindow& dialog);

    // The refusal box of a launch action as a user sees it: exactly this caption and text, the
    // exclamation icon, one OK button, owned by the dialog (disabled meanwhile), white text
    // on black and an OK button in the system's colours. A screenshot is saved as shot; the
    // box is closed with OK and the dialog is enabled again.
    void CheckRefusalAndClose(const CProcess& launcher, const CWindow& dialog,
                              const std::string& caption, const std::string& text,
                              const std::string& shot);

private:
    std::vector<std::string> m_placed;
};

}  // namespace e2e
