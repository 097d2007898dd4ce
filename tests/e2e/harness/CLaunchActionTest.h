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
    // How long a test watches for something that must not happen.
    static constexpr DWORD kQuietTime = 1500;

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
    std::vector<CDemoLogLine> ClickAndHandOver(CProcess& launcher, const CWindow& dialog,
                                               int nButton, size_t nLines = 1);

    // True when, for kQuietTime, the launcher keeps running, starts no demo program and shows
    // no window besides its dialog; then the dialog must still be there and enabled.
    ::testing::AssertionResult NothingHappens(const CProcess& launcher, const CWindow& dialog);
private:
    std::vector<std::string> m_placed;
};

}  // namespace e2e
