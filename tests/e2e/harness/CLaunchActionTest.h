// The base of the launch actions' end-to-end cases: demo programs put where a record value
// points, a click that hands over to a demo program, and the outcome of a click that shows
// nothing at all (the refusal boxes are CE2eTest::CheckMessageBoxAndClose).
#pragma once

#include "CE2eTest.h"

#include <string>
#include <vector>

namespace e2e {

class CLaunchActionTest : public CE2eTest {
protected:
    void TearDown() override;

    // A copy of a demo program of the product tree (a path relative to it: kGameProgram,
    // kSetupProgram) at path, with the folders it needs; removed after the case when it lies
    // outside the case folder and C:\Games.
    bool PutProgram(const std::string& productFile, const std::string& path);
    // Ends and removes those copies now, for the next case of a table.
    void RemovePlacedPrograms();

    // Clicks the button and expects the launcher to end with 0 after starting a demo
    // program; returns the demo log's lines once there are nLines of them (the program's
    // line, and with it the drive line, if asked for).
    std::vector<CDemoLogLine> ClickAndHandOver(testkit::CProcess& launcher,
                                               const testkit::CWindow& dialog, int nButton,
                                               size_t nLines = 1);

    // True when the launcher, once it has handled the input given so far
    // (CUserInput::WaitUntilHandled), still runs, has started no program and shows no window
    // besides its dialog, which is still there and enabled.
    ::testing::AssertionResult NothingHappens(const testkit::CProcess& launcher,
                                              const testkit::CWindow& dialog);
    // A refusal disables its button once the box has returned: true once it is disabled.
    static bool WaitUntilDisabled(const testkit::CWindow& button);
private:
    std::vector<std::string> m_placed;
};

}  // namespace e2e
