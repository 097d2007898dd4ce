// A program's process as the Linux host sees it: under Wine each Windows process is a Linux
// process, and the host's scheduler statistics (/proc/<pid>/task/*/schedstat, reached
// through Wine's drive Z:) give its CPU time to the nanosecond. GetProcessTimes on another
// process gives no usable figures under Wine 8.
#pragma once
#include <windows.h>

#include <string>

namespace bench {

class CHostProcess {
public:
    // Looks for the Linux process whose command line holds programPath (case ignored).
    // False when there is none.
    bool Find(const std::string& programPath);

    // The CPU time of all the process's threads so far, in milliseconds; negative when it
    // cannot be read (not found, or ended).
    double CpuMs() const;

private:
    std::string m_proc;  // "Z:\proc\<pid>"
};

}  // namespace bench
