// Everything one benchmark run measures, sample by sample, and the report made of it.
#pragma once
#include <string>
#include <vector>

#include "bench/CBmpBench.h"

namespace bench {

// What one of the dialog programs gave, round by round (index i is round i + 1). The
// repaint figures come from every PaintEvery-th round only.
struct CProgramSamples {
    std::vector<double> startToVisible;  // ms
    std::vector<double> cpuToVisible;    // ms of the process's CPU time; -1 when unread
    std::vector<double> clickToHandOver; // ms
    std::vector<double> peakWorkingSet;  // KB
    std::vector<double> gdiAtRest;       // GDI objects while the dialog shows, after painting
    std::vector<double> paint;           // ms: each round's median time per paint
    int nGdiPeak = -1;                   // the most GDI objects of any single reading
    int nGdiGrowth = 0;                  // most objects gained at rest over one round's repaints
};

struct CSettings {
    int nRounds = 250;
    int nPaints = 1000;
    int nPaintEvery = 10;   // the repaints and GDI counts run in rounds 1, 1 + n, 1 + 2n, ...
    int nBmpOperations = 200;
    std::string disc;       // folder of INSTALL.EXE, floor.exe, floor-icons.exe and SETUP.EXE
    std::string output;     // the results file
    std::string machine;    // how the machine is described in the results
};

struct CMeasurements {
    CProgramSamples launcher, floor, floorIcons;
    std::vector<double> bareCreateProcess;        // ms: call to the new process's creation time
    std::vector<double> bareCreateProcessReturn;  // ms: call to return
    CBmpResults bmp;
    std::string gdiMethod;
};

// The results as Markdown: the settings, the table of medians and ratios against the
// targets, and the spread of each figure.
std::string FormatReport(const CSettings& settings, const CMeasurements& m);

}  // namespace bench
