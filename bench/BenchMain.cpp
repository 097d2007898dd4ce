// bench.exe: measures INSTALL.EXE against floor.exe, the least program that shows the same
// dialog, and floor-icons.exe, the floor that also sets the dialog's icon, under the same
// system at the same time, and writes the results as Markdown.
//
//   bench.exe [--rounds N] [--paints N] [--paint-every N] [--bmp N] [--disc DIR] [--out FILE]
//             [--machine TEXT]
//
// Each round runs the three programs and a bare CreateProcess of SETUP.EXE once each, in an
// order that rotates from round to round, so that no program always follows another.
// DIR holds INSTALL.EXE, floor.exe, floor-icons.exe and SETUP.EXE (default: the folder
// "disc" beside this program). The installation record must say "not installed", so the Install dialog shows.
// SETUP.EXE is the demo setup program: it opens its wizard and waits there, so every
// hand-over leaves nothing installed and the setup process is there to be found; the driver
// ends it.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "CUserInput.h"
#include "bench/BenchClock.h"
#include "bench/CDialogProgram.h"
#include "bench/CGdiObjectCounter.h"
#include "bench/CTitlePicture.h"
#include "bench/Measurements.h"
#include "bench/Statistics.h"
#include "disc/DiscSettings.h"
#include "res/resource.h"

namespace bench {

namespace {

const char kLauncherExe[] = "INSTALL.EXE";
const char kFloorExe[] = "floor.exe";
const char kFloorIconsExe[] = "floor-icons.exe";
const char kSetupExe[] = "SETUP.EXE";
const char kBmpFile[] = "title-stored.bmp";
const DWORD kTimeout = 20000;
// Time for the desktop to repaint where a window was, between runs.
const DWORD kSettle = 150;
const int kGdiReadings = 5;
const DWORD kGdiReadingGap = 40;

[[noreturn]] void Die(const std::string& text)
{
    fprintf(stderr, "bench: %s\n", text.c_str());
    exit(1);
}

std::string ProgramFolder()
{
    char sz[MAX_PATH];
    DWORD cch = GetModuleFileNameA(nullptr, sz, MAX_PATH);
    std::string path(sz, cch < MAX_PATH ? cch : 0);
    return path.substr(0, path.find_last_of('\\'));
}

CSettings ParseArguments(int argc, char** argv)
{
    CSettings s;
    s.disc = ProgramFolder() + "\\disc";
    s.output = "results.md";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            Die("missing value after " + arg);
        std::string value = argv[++i];
        if (arg == "--rounds")
            s.nRounds = atoi(value.c_str());
        else if (arg == "--paints")
            s.nPaints = atoi(value.c_str());
        else if (arg == "--paint-every")
            s.nPaintEvery = atoi(value.c_str());
        else if (arg == "--bmp")
            s.nBmpOperations = atoi(value.c_str());
        else if (arg == "--disc")
            s.disc = value;
        else if (arg == "--out")
            s.output = value;
        else if (arg == "--machine")
            s.machine = value;
        else
            Die("unknown option " + arg);
    }
    if (s.nRounds < 1 || s.nPaints < 1 || s.nPaintEvery < 1 || s.nBmpOperations < 1)
        Die("--rounds, --paints, --paint-every and --bmp take numbers of 1 or more");
    return s;
}

// Out of the way of both dialogs, so no button is under the mouse when a dialog opens.
void ParkMouse()
{
    testkit::CUserInput::MoveMouseTo(POINT{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
}

struct CGdiReadings {
    int nAtRest;  // -1 when the objects cannot be counted
    int nMost;
};

// A program's GDI objects once it has gone quiet. Right after a paint this system still
// holds a few objects of its own for a moment (regions, device contexts of the window
// surface), so a single reading varies by a few; the least of several is the lasting count.
CGdiReadings CountAtRest(const CGdiObjectCounter& gdi, HANDLE hProcess)
{
    CGdiReadings readings = {-1, -1};
    for (int i = 0; i < kGdiReadings; ++i) {
        Sleep(kGdiReadingGap);
        int n = gdi.Count(hProcess);
        if (n < 0)
            return CGdiReadings{-1, -1};
        readings.nAtRest = readings.nAtRest < 0 ? n : std::min(readings.nAtRest, n);
        readings.nMost = std::max(readings.nMost, n);
    }
    return readings;
}

void EndProcess(HANDLE hProcess)
{
    TerminateProcess(hProcess, 1);
    WaitForSingleObject(hProcess, 5000);
    CloseHandle(hProcess);
}

// One run of a dialog program, from its start to the setup program it hands over to. With
// bRepaint, the repaints and the GDI counts too.
void RunDialogProgram(const CSettings& s, const char* pszExe, const CTitlePicture& picture,
                      const CGdiObjectCounter& gdi, bool bRepaint, CProgramSamples* pSamples)
{
    CDialogProgram program(s.disc + "\\" + pszExe, s.disc);
    double msShown = program.StartUntilShown(picture, kTimeout);
    if (msShown < 0)
        Die(program.Error());
    pSamples->startToVisible.push_back(msShown);
    pSamples->cpuToVisible.push_back(program.CpuUntilShown());

    if (bRepaint) {
        CGdiReadings before = CountAtRest(gdi, program.Process());
        std::vector<double> paints = program.Repaint(s.nPaints);
        pSamples->paint.push_back(Median(paints));
        CGdiReadings after = CountAtRest(gdi, program.Process());
        if (before.nAtRest >= 0 && after.nAtRest >= 0) {
            pSamples->gdiAtRest.push_back(after.nAtRest);
            pSamples->nGdiPeak = std::max({pSamples->nGdiPeak, before.nMost, after.nMost});
            pSamples->nGdiGrowth = std::max(pSamples->nGdiGrowth, after.nAtRest - before.nAtRest);
        }
    }
    pSamples->peakWorkingSet.push_back(program.PeakWorkingSet() / 1024.0);

    LONGLONG nClick = program.ClickButton(IDC_INSTALL);
    if (nClick == 0)
        Die(program.Error());
    DWORD dwExitCode = 0;
    if (!program.WaitForExit(kTimeout, &dwExitCode))
        Die(std::string(pszExe) + " did not end after the click on \"&Install\"");
    if (dwExitCode != 0)
        Die(std::string(pszExe) + " ended with exit code " + std::to_string(dwExitCode) + " after the hand-over");
    DWORD dwSetupId = FindChildProcess(program.ProcessId(), kSetupExe);
    HANDLE hSetup = dwSetupId ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                                            FALSE, dwSetupId) : nullptr;
    if (hSetup == nullptr)
        Die(std::string(pszExe) + " did not start " + kSetupExe + " (or it ended at once: is " DISC_QUIET_VARIABLE " set?)");
    LONGLONG nCreated = ProcessCreationTime(hSetup);
    EndProcess(hSetup);
    if (nCreated < nClick)
        Die(std::string(kSetupExe) + "'s creation time lies before the click");
    pSamples->clickToHandOver.push_back(SystemTimeToMs(nCreated - nClick));
}

// SETUP.EXE started by the driver itself, as the programs start it.
void RunBareCreateProcess(const CSettings& s, CMeasurements* pM)
{
    char szCommandLine[sizeof kSetupExe];
    lstrcpyA(szCommandLine, kSetupExe);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    std::string program = s.disc + "\\" + kSetupExe;
    LONGLONG nCall = SystemTimeNow();
    BOOL bStarted = CreateProcessA(program.c_str(), szCommandLine, nullptr, nullptr, FALSE, 0, nullptr,
                                   s.disc.c_str(), &si, &pi);
    LONGLONG nReturn = SystemTimeNow();
    if (!bStarted)
        Die("cannot start " + program);
    LONGLONG nCreated = ProcessCreationTime(pi.hProcess);
    CloseHandle(pi.hThread);
    EndProcess(pi.hProcess);
    if (nCreated < nCall || nCreated > nReturn)
        Die(std::string(kSetupExe) + "'s creation time lies outside its CreateProcess call");
    pM->bareCreateProcess.push_back(SystemTimeToMs(nCreated - nCall));
    pM->bareCreateProcessReturn.push_back(SystemTimeToMs(nReturn - nCall));
}

void Settle()
{
    ParkMouse();
    Sleep(kSettle);
}

}  // namespace

int Main(int argc, char** argv)
{
    CSettings s = ParseArguments(argc, argv);
    // The programs inherit this environment; the demo setup must show its box, not end.
    for (const char* pszName : {DISC_QUIET_VARIABLE, DISC_LOG_VARIABLE, DISC_TARGET_VARIABLE})
        SetEnvironmentVariableA(pszName, nullptr);

    CTitlePicture picture;
    if (!picture.Load(s.disc + "\\" + kLauncherExe))
        Die(picture.Error());
    CGdiObjectCounter gdi;
    CMeasurements m;
    m.gdiMethod = gdi.Method();

    Settle();
    const int kSteps = 4;
    for (int nRound = 1; nRound <= s.nRounds; ++nRound) {
        bool bRepaint = (nRound - 1) % s.nPaintEvery == 0;
        for (int i = 0; i < kSteps; ++i) {
            switch ((nRound - 1 + i) % kSteps) {
            case 0:
                RunDialogProgram(s, kLauncherExe, picture, gdi, bRepaint, &m.launcher);
                break;
            case 1:
                RunDialogProgram(s, kFloorExe, picture, gdi, bRepaint, &m.floor);
                break;
            case 2:
                RunDialogProgram(s, kFloorIconsExe, picture, gdi, false, &m.floorIcons);
                break;
            default:
                RunBareCreateProcess(s, &m);
                break;
            }
            Settle();
        }
        fprintf(stderr,
                "bench: round %d of %d (ms): start-to-visible %s %.1f, %s %.1f, %s %.1f; "
                "CPU to visible %s %.1f, %s %.1f, %s %.1f; click-to-hand-over %s %.1f, %s %.1f; "
                "bare CreateProcess %.1f\n",
                nRound, s.nRounds, kLauncherExe, m.launcher.startToVisible.back(), kFloorExe,
                m.floor.startToVisible.back(), kFloorIconsExe, m.floorIcons.startToVisible.back(),
                kLauncherExe, m.launcher.cpuToVisible.back(), kFloorExe, m.floor.cpuToVisible.back(),
                kFloorIconsExe, m.floorIcons.cpuToVisible.back(), kLauncherExe,
                m.launcher.clickToHandOver.back(), kFloorExe, m.floor.clickToHandOver.back(),
                m.bareCreateProcess.back());
    }

    std::string error;
    if (!RunBmpBench(picture, kBmpFile, s.nBmpOperations, &m.bmp, &error))
        Die(error);

    std::string report = FormatReport(s, m);
    fputs(report.c_str(), stdout);
    FILE* pFile = fopen(s.output.c_str(), "wb");
    if (pFile == nullptr || fputs(report.c_str(), pFile) < 0 || fclose(pFile) != 0)
        Die("cannot write " + s.output);
    return 0;
}

}  // namespace bench

int main(int argc, char** argv)
{
    return bench::Main(argc, argv);
}
