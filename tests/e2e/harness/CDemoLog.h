// The start-up log of the demo programs: the file named by <label>_DEMO_LOG, to which SETUP,
// the game's stand-in (QZDEMO on the Norvaly disc) and UNSETUP each append
// "<PROGRAM>|<command line>|<current directory>" and CRLF.
// It shows exactly how the launcher handed over.
#pragma once

#include "CWait.h"
#include "DiscNames.h"

#include <iosfwd>
#include <utility>
#include <string>
#include <vector>

namespace e2e {

struct CDemoLogLine {
    std::string program;      // "SETUP", E2E_PROGRAM_LOG_NAME or "UNSETUP"
    std::string commandLine;  // byte for byte as the program got it
    std::string folder;       // its current directory
    bool operator==(const CDemoLogLine& other) const;
};

class CDemoLog {
public:
    static constexpr char kVariable[] = E2E_LOG_VARIABLE;

    explicit CDemoLog(std::string path) : m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }

    // The file as it is (empty when missing).
    std::string Text() const;
    // Its complete lines; the command line is what lies between the first and the last '|'.
    std::vector<CDemoLogLine> Lines() const;
    bool WaitForLines(size_t nCount, DWORD dwTimeout = testkit::CWait::kTimeout) const;
    bool Clear() const;

private:
    std::string m_path;
};

std::ostream& operator<<(std::ostream& os, const CDemoLogLine& line);

}  // namespace e2e
