// Reading the demo programs' start-up log.
#include "CDemoLog.h"

#include "CFileSystem.h"

#include <ostream>

namespace e2e {

using namespace testkit;

bool CDemoLogLine::operator==(const CDemoLogLine& other) const
{
    return program == other.program && commandLine == other.commandLine
        && folder == other.folder;
}

std::string CDemoLog::Text() const
{
    std::string text;
    CFileSystem::ReadAll(m_path, text);
    return text;
}

std::vector<CDemoLogLine> CDemoLog::Lines() const
{
    std::vector<CDemoLogLine> lines;
    // The file is read once per call, so the lines of one result all come from the same state of
    // the log. Empty text gives no lines.
    std::string text = Text();
    // A line without its CRLF yet is still being written.
    for (size_t pos = 0, end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        std::string line = text.substr(pos, end - pos);
        // Taking the outermost bars keeps bars inside the command line: in "SETUP|a|b|C:\X" they
        // are at 5 and 9, so the command line is the 3 characters "a|b". A line with fewer than
        // two bars is kept whole as the program and still counts for WaitForLines.
        size_t first = line.find('|'), last = line.rfind('|');
        CDemoLogLine entry;
        if (first == std::string::npos || first == last) {
            entry.program = line;
        } else {
            entry.program = line.substr(0, first);
            entry.commandLine = line.substr(first + 1, last - first - 1);
            entry.folder = line.substr(last + 1);
        }
        lines.push_back(entry);
    }
    return lines;
}

bool CDemoLog::WaitForLines(size_t nCount, DWORD dwTimeout) const
{
    // Each poll reads and splits the file anew; more lines than nCount also end the wait.
    return CWait::Until([&] { return Lines().size() >= nCount; }, dwTimeout);
}

bool CDemoLog::Clear() const
{
    return CFileSystem::DeleteTree(m_path);
}

std::ostream& operator<<(std::ostream& os, const CDemoLogLine& line)
{
    return os << line.program << "|" << line.commandLine << "|" << line.folder;
}

}  // namespace e2e
