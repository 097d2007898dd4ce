// The rules of the check: wide-character functions, functions Windows 95 lacks, header
// versions.
#include "Windows95Check.h"
#include "Lower.h"
#include <ctype.h>
#include <string.h>

namespace {

// The wide-character functions that Windows 95, 98 and ME implement; every other one is a
// stub there that only fails, so a program that relies on it works on NT alone.
const char* const kWideFunctionsOf9x[] = {
    "ExtTextOutW", "GetCharWidthW", "GetTextExtentExPointW", "GetTextExtentPointW",
    "GetTextExtentPoint32W", "MessageBoxW", "MessageBoxExW", "TextOutW",
};

// The one stub the programs may import: the C++ runtime's unwinder guards its tables with a
// lock that creates its semaphore only when two threads contend for it, and the programs on
// the disc have one thread, so the failing call is never made.
const char kRuntimeSemaphore[] = "CreateSemaphoreW";

// Functions that Windows 95 does not export, with the first Windows of each family that
// does. The loader refuses a program that imports one of them before it starts.
struct LaterFunction {
    const char* pszName;
    const char* pszFirst;
};
const LaterFunction kLaterFunctions[] = {
    { "GetAncestor", "98, 2000" },
    { "SendInput", "98, NT 4.0 SP3" },
    { "GetGUIThreadInfo", "98, NT 4.0 SP6" },
    { "MonitorFromWindow", "98, 2000" },
    { "MonitorFromPoint", "98, 2000" },
    { "MonitorFromRect", "98, 2000" },
    { "GetMonitorInfoA", "98, 2000" },
    { "GetMonitorInfoW", "98, 2000" },
    { "TrackMouseEvent", "98, NT 4.0" },
    { "AnimateWindow", "98, 2000" },
    { "FlashWindowEx", "98, 2000" },
    { "GetLastInputInfo", "2000" },
    { "SetLayeredWindowAttributes", "2000" },
    { "InterlockedCompareExchange", "98, NT 4.0" },
    { "IsDebuggerPresent", "98, NT 4.0" },
    { "InitializeCriticalSectionAndSpinCount", "98, NT 4.0 SP3" },
    { "TryEnterCriticalSection", "NT 4.0" },
    { "SwitchToThread", "NT 4.0" },
    { "SignalObjectAndWait", "NT 4.0" },
    { "CancelIo", "98, NT 4.0" },
    { "CreateWaitableTimerA", "98, NT 4.0" },
    { "GetFileAttributesExA", "98, NT 4.0" },
    { "GetFileAttributesExW", "98, NT 4.0" },
    { "GetLongPathNameA", "98, 2000" },
    { "GetLongPathNameW", "98, 2000" },
    { "SetFilePointerEx", "2000" },
    { "GetFileSizeEx", "2000" },
    { "GetConsoleWindow", "2000" },
    { "QueueUserWorkItem", "2000" },
    { "CreateTimerQueue", "2000" },
    { "GetModuleHandleExA", "XP" },
    { "GetModuleHandleExW", "XP" },
    { "AddVectoredExceptionHandler", "XP" },
    { "GetNativeSystemInfo", "XP" },
    { "SetDllDirectoryA", "XP SP1" },
    { "SetDllDirectoryW", "XP SP1" },
    { "GetTickCount64", "Vista" },
    { "InitializeSRWLock", "Vista" },
    { "InitOnceExecuteOnce", "Vista" },
};

bool IsWideFunction(const std::string& name)
{
    return !name.empty() && name.back() == 'W';
}

bool IsIn(const std::string& name, const char* const* begin, const char* const* end)
{
    for (const char* const* p = begin; p != end; ++p) {
        if (name == *p)
            return true;
    }
    return false;
}

std::string VersionText(uint16_t wMajor, uint16_t wMinor)
{
    return std::to_string(wMajor) + "." + std::to_string(wMinor);
}

bool IsAbove4(uint16_t wMajor, uint16_t wMinor)
{
    return wMajor > 4 || (wMajor == 4 && wMinor > 0);
}

bool StartsWith(const std::string& text, const char* pszStart)
{
    return text.compare(0, strlen(pszStart), pszStart) == 0;
}

// "<start><digits>.dll", with at least one digit.
bool IsNumbered(const std::string& name, const char* pszStart)
{
    size_t cchStart = strlen(pszStart), cch = name.size();
    if (!StartsWith(name, pszStart) || cch < cchStart + 5 || name.compare(cch - 4, 4, ".dll") != 0)
        return false;
    for (size_t i = cchStart; i < cch - 4; ++i) {
        if (!isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

}  // namespace

bool IsCRuntimeDll(const std::string& dll)
{
    std::string name = Lower(dll);
    return name == "msvcrt.dll" || name == "crtdll.dll" || name == "ucrtbase.dll" ||
           IsNumbered(name, "msvcrt") || IsNumbered(name, "msvcr") || IsNumbered(name, "msvcp") ||
           IsNumbered(name, "vcruntime") || StartsWith(name, "api-ms-win-crt-");
}

std::vector<std::string> CRuntimeImports(const PeImage& image)
{
    std::vector<std::string> lines;
    std::vector<std::string> dlls;
    for (const PeImport& import : image.imports) {
        if (!IsCRuntimeDll(import.dll))
            continue;
        size_t i = 0;
        while (i < dlls.size() && dlls[i] != import.dll)
            ++i;
        if (i == dlls.size()) {
            dlls.push_back(import.dll);
            lines.push_back(import.dll + ":");
        }
        lines[i] += (lines[i].back() == ':' ? " " : ", ") +
                    (import.function.empty() ? "#" + std::to_string(import.wOrdinal) : import.function);
    }
    return lines;
}

std::vector<std::string> Windows95Problems(const PeImage& image)
{
    std::vector<std::string> problems;
    for (const std::string& line : CRuntimeImports(image))
        problems.push_back("a C runtime DLL, which the first Windows 95 releases do not have: " + line);
    if (IsAbove4(image.wMajorSubsystemVersion, image.wMinorSubsystemVersion))
        problems.push_back("subsystem version " +
                           VersionText(image.wMajorSubsystemVersion, image.wMinorSubsystemVersion) +
                           " (Windows 95 loads 4.0 at most)");
    if (IsAbove4(image.wMajorOsVersion, image.wMinorOsVersion))
        problems.push_back("operating system version " +
                           VersionText(image.wMajorOsVersion, image.wMinorOsVersion) +
                           " (Windows 95 is 4.0)");
    for (const PeImport& import : image.imports) {
        const std::string& name = import.function;
        for (const LaterFunction& later : kLaterFunctions) {
            if (name == later.pszName)
                problems.push_back(import.dll + "!" + name + ": not on Windows 95 (first in " +
                                   later.pszFirst + ")");
        }
        if (IsWideFunction(name) && name != kRuntimeSemaphore &&
            !IsIn(name, std::begin(kWideFunctionsOf9x), std::end(kWideFunctionsOf9x)))
            problems.push_back(import.dll + "!" + name + ": a wide-character stub on 95, 98 and ME");
    }
    return problems;
}
