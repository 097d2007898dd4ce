// The results file: settings, medians with ratios against the targets, spreads.
#include <stdio.h>
#include <windows.h>

#include "bench/Measurements.h"
#include "bench/Statistics.h"

namespace bench {

namespace {

std::string Format(const char* pszFormat, double value)
{
    char sz[64];
    snprintf(sz, sizeof sz, pszFormat, value);
    return sz;
}

std::string Ms(double ms) { return Format("%.2f", ms); }
std::string Count(double n) { return Format("%.0f", n); }

std::string Ratio(double a, double b)
{
    return b > 0 ? Format("%.3f", a / b) : std::string("n/a");
}

std::string Met(bool bMet) { return bMet ? "yes" : "**no**"; }

std::string Spread(const std::vector<double>& samples, int nDecimals)
{
    const char* pszFormat = nDecimals == 0 ? "%.0f" : nDecimals == 2 ? "%.2f" : "%.3f";
    return Format(pszFormat, Quantile(samples, 0.25)) + " to " + Format(pszFormat, Quantile(samples, 0.75));
}

// Each round's INSTALL.EXE figure over the same round's reference: the ratio as it comes out
// round by round, so that the spread shows how far one run's ratio can be trusted.
std::vector<double> RoundRatios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            ratios.push_back(a[i] / b[i]);
    return ratios;
}

std::string RatioSpread(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios = RoundRatios(a, b);
    return Format("%.3f", Median(ratios)) + " (" + Format("%.3f", Quantile(ratios, 0.25)) + " to "
         + Format("%.3f", Quantile(ratios, 0.75)) + ")";
}

std::string Calls(int nReads, int nWrites)
{
    auto one = [](int n, const char* pszWhat) {
        return (n < 0 ? std::string("varying") : std::to_string(n)) + " " + pszWhat;
    };
    return one(nReads, "reads") + ", " + one(nWrites, "writes");
}

std::string Today()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    char sz[32];
    snprintf(sz, sizeof sz, "%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return sz;
}

}  // namespace

std::string FormatReport(const CSettings& s, const CMeasurements& m)
{
    const CProgramSamples& a = m.launcher;
    const CProgramSamples& f = m.floor;
    std::string r;
    r += "Run of " + Today() + " on " + (s.machine.empty() ? std::string("an undescribed machine") : s.machine)
       + ". " + std::to_string(s.nRounds) + " rounds, INSTALL.EXE and floor.exe alternating (A B A B), each round"
       " ending with a bare CreateProcess of SETUP.EXE; " + std::to_string(s.nPaints)
       + " repaints per program per round; " + std::to_string(s.nBmpOperations)
       + " BMP operations of each kind. Medians; GDI objects counted through " + m.gdiMethod + ".\n\n";

    double startA = Median(a.startToVisible), startF = Median(f.startToVisible);
    double wsA = Median(a.peakWorkingSet), wsF = Median(f.peakWorkingSet);
    double paintA = Median(a.paint), paintF = Median(f.paint);
    r += "| figure | INSTALL.EXE | floor.exe | ratio | target | met |\n"
         "|---|---:|---:|---:|---|---|\n";
    r += "| start-to-visible (ms) | " + Ms(startA) + " | " + Ms(startF) + " | " + Ratio(startA, startF)
       + " | <= 1.05 | " + Met(startA <= 1.05 * startF) + " |\n";
    r += "| peak working set (KB) | " + Count(wsA) + " | " + Count(wsF) + " | " + Ratio(wsA, wsF)
       + " | <= 1.1 | " + Met(wsA > 0 && wsA <= 1.1 * wsF) + " |\n";
    r += "| time per paint (ms) | " + Format("%.3f", paintA) + " | " + Format("%.3f", paintF) + " | "
       + Ratio(paintA, paintF) + " | <= 1.1 | " + Met(paintA <= 1.1 * paintF) + " |\n";
    double gdiA = Median(a.gdiAtRest), gdiF = Median(f.gdiAtRest);
    r += "| GDI objects while the dialog shows, at rest | " + Count(gdiA) + " | " + Count(gdiF) + " | "
       + Ratio(gdiA, gdiF) + " | none | |\n";
    r += "| GDI objects while the dialog shows, peak of all readings | " + std::to_string(a.nGdiPeak) + " | "
       + std::to_string(f.nGdiPeak) + " | " + Ratio(a.nGdiPeak, f.nGdiPeak) + " | none | |\n";
    r += "| GDI objects gained over " + std::to_string(s.nPaints) + " repaints (most in a round) | "
       + std::to_string(a.nGdiGrowth) + " | " + std::to_string(f.nGdiGrowth) + " | | 0 | "
       + Met(a.nGdiGrowth <= 0 && !a.gdiAtRest.empty()) + " |\n\n";

    double handA = Median(a.clickToHandOver), handF = Median(f.clickToHandOver);
    double bare = Median(m.bareCreateProcess), bareReturn = Median(m.bareCreateProcessReturn);
    r += "| hand-over to SETUP.EXE (ms, to the new process's creation time) | measured | bare CreateProcess | ratio | target | met |\n"
         "|---|---:|---:|---:|---|---|\n";
    r += "| INSTALL.EXE: click on \"&Install\" | " + Ms(handA) + " | " + Ms(bare) + " | " + Ratio(handA, bare)
       + " | <= 1.05 | " + Met(handA <= 1.05 * bare) + " |\n";
    r += "| floor.exe: click on \"&Install\" | " + Ms(handF) + " | " + Ms(bare) + " | " + Ratio(handF, bare)
       + " | none | |\n";
    r += "| INSTALL.EXE against floor.exe, both clicked | " + Ms(handA) + " | floor " + Ms(handF) + " | "
       + Ratio(handA, handF) + " | none | |\n";
    r += "| bare CreateProcess, call to its return | " + Ms(bareReturn) + " | " + Ms(bare) + " | "
       + Ratio(bareReturn, bare) + " | none | |\n\n";

    const CBmpResults& b = m.bmp;
    double load = Median(b.load), store = Median(b.store), rawLoad = Median(b.rawLoad), rawStore = Median(b.rawStore);
    r += "| title picture as a BMP file (ms per operation) | CDib | three plain ReadFile / WriteFile | ratio "
         "| file calls per operation | target | met |\n"
         "|---|---:|---:|---:|---|---|---|\n";
    r += "| load (LoadFromFile) | " + Format("%.3f", load) + " | " + Format("%.3f", rawLoad) + " | "
       + Ratio(load, rawLoad) + " | " + Calls(b.nLoadReads, b.nLoadWrites) + " | 3 reads | "
       + Met(b.nLoadReads == 3 && b.nLoadWrites == 0) + " |\n";
    r += "| store (StoreToFile) | " + Format("%.3f", store) + " | " + Format("%.3f", rawStore) + " | "
       + Ratio(store, rawStore) + " | " + Calls(b.nStoreReads, b.nStoreWrites) + " | 3 writes | "
       + Met(b.nStoreWrites == 3 && b.nStoreReads == 0) + " |\n";
    r += "| load through a CArchive (Serialize) | " + Format("%.3f", Median(b.archiveLoad)) + " | | | "
       + (b.nArchiveLoadReads < 0 ? std::string("varying") : std::to_string(b.nArchiveLoadReads))
       + " reads | 3 reads | " + Met(b.nArchiveLoadReads == 3) + " |\n";
    r += "| store through a CArchive (Serialize) | " + Format("%.3f", Median(b.archiveStore)) + " | | | "
       + (b.nArchiveStoreWrites < 0 ? std::string("varying") : std::to_string(b.nArchiveStoreWrites))
       + " writes | 3 writes | " + Met(b.nArchiveStoreWrites == 3) + " |\n\n";
    if (b.nMessages != 0)
        r += "CDib showed " + std::to_string(b.nMessages) + " messages during the BMP operations.\n\n";

    r += "Spread: 25th to 75th percentile of the samples, and the ratio taken round by round "
         "(median, then 25th to 75th percentile):\n\n"
         "| figure | INSTALL.EXE | floor.exe or reference | ratio per round |\n|---|---|---|---|\n";
    r += "| start-to-visible (ms) | " + Spread(a.startToVisible, 2) + " | " + Spread(f.startToVisible, 2) + " | "
       + RatioSpread(a.startToVisible, f.startToVisible) + " |\n";
    r += "| peak working set (KB) | " + Spread(a.peakWorkingSet, 0) + " | " + Spread(f.peakWorkingSet, 0) + " | "
       + RatioSpread(a.peakWorkingSet, f.peakWorkingSet) + " |\n";
    r += "| time per paint (ms, each round's median) | " + Spread(a.paint, 3) + " | " + Spread(f.paint, 3) + " | "
       + RatioSpread(a.paint, f.paint) + " |\n";
    r += "| click-to-hand-over (ms) | " + Spread(a.clickToHandOver, 2) + " | bare CreateProcess "
       + Spread(m.bareCreateProcess, 2) + "; floor " + Spread(f.clickToHandOver, 2) + " | "
       + RatioSpread(a.clickToHandOver, m.bareCreateProcess) + " |\n";
    r += "| BMP load / store (ms) | " + Spread(b.load, 3) + " / " + Spread(b.store, 3) + " | "
       + Spread(b.rawLoad, 3) + " / " + Spread(b.rawStore, 3) + " | " + RatioSpread(b.load, b.rawLoad)
       + " / " + RatioSpread(b.store, b.rawStore) + " |\n";
    return r;
}

}  // namespace bench
