// The results file: settings, medians with ratios against the targets, spreads.
#include <stdio.h>
#include <windows.h>

#include "bench/Measurements.h"
#include "bench/Statistics.h"

namespace bench {

namespace {

// The format must hold a single floating-point conversion, since the value is passed as a double;
// literal text may stand around it, so "<= %g" with 1.05 gives "<= 1.05". The result is cut at 63
// characters, which the short formats used here stay well below.
std::string Format(const char* pszFormat, double value)
{
    char sz[64];
    snprintf(sz, sizeof sz, pszFormat, value);
    return sz;
}

std::string Ms(double ms) { return Format("%.2f", ms); }
std::string Count(double n) { return Format("%.0f", n); }

// Divides two medians that are already taken, where RatioCell takes the median of per-round
// ratios. A b of 0 (the median of an empty set) or -1 (a GDI peak without a reading) gives "n/a"
// instead of a division.
std::string Ratio(double a, double b)
{
    return b > 0 ? Format("%.3f", a / b) : std::string("n/a");
}

std::string Met(bool bMet) { return bMet ? "yes" : "**no**"; }

// The middle half of the samples as text, for example "12.10 to 13.45". Decimals other than 0 and
// 2 fall to three places. An empty set prints zeros, because Quantile returns 0 for it.
std::string Spread(const std::vector<double>& samples, int nDecimals)
{
    const char* pszFormat = nDecimals == 0 ? "%.0f" : nDecimals == 2 ? "%.2f" : "%.3f";
    return Format(pszFormat, Quantile(samples, 0.25)) + " to " + Format(pszFormat, Quantile(samples, 0.75));
}

// The samples that were read (CPU times are -1 where the host could not be read).
std::vector<double> Read(const std::vector<double>& samples)
{
    // Leaving entries out shifts the later ones, so the result serves medians, quartiles and
    // counts but no longer lines up with rounds. Paired therefore works on the unfiltered lists.
    std::vector<double> read;
    for (double value : samples)
        if (value >= 0)
            read.push_back(value);
    return read;
}

// The same round's figures of a and b, where both were read.
void Paired(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>* pA,
            std::vector<double>* pB)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Zero is accepted for a but not for b, which becomes the divisor. Differences pass
        // through the same filter, so both columns of a row rest on the same rounds. With a = {12,
        // -1, 9} and b = {10, 8, 0} just the pair 12 and 10 remains.
        if (a[i] >= 0 && b[i] > 0) {
            pA->push_back(a[i]);
            pB->push_back(b[i]);
        }
    }
}

// One format serves all three numbers, as in "1.020 [0.990, 1.060]", so the median and its bounds
// show the same precision.
std::string Interval(const CInterval& interval, const char* pszFormat)
{
    return Format(pszFormat, interval.median) + " [" + Format(pszFormat, interval.low) + ", "
         + Format(pszFormat, interval.high) + "]";
}

// a over b round by round: the median of the per-round ratios with its 95% interval.
CInterval RatioInterval(const std::vector<double>& a, const std::vector<double>& b)
{
    // Pairing first removes the -1 marks, which RoundRatios would not catch on the a side.
    std::vector<double> pa, pb;
    Paired(a, b, &pa, &pb);
    return MedianInterval(RoundRatios(pa, pb));
}

std::string RatioCell(const std::vector<double>& a, const std::vector<double>& b)
{
    return Interval(RatioInterval(a, b), "%.3f");
}

// The format prints the sign as well: "+1.50" means that a took longer than b, "-1.50" that it was
// quicker.
std::string DifferenceCell(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> pa, pb;
    Paired(a, b, &pa, &pb);
    return Interval(MedianInterval(RoundDifferences(pa, pb)), "%+.2f");
}

// A ratio target: met when the whole interval lies at or below it, missed when its median
// lies above it, and not shown either way in between.
std::string Verdict(const CInterval& ratio, double target)
{
    // With a target of 1.05, 1.02 [1.00, 1.04] gives "yes" and 1.07 [1.03, 1.10] gives "**no**".
    // 1.04 [1.01, 1.08] gives "not shown": the median is within the target, but the upper bound is
    // not.
    if (ratio.high <= target)
        return "yes";
    return ratio.median > target ? "**no**" : "not shown";
}

// A row that sets one program's figure against another's: both medians (msA, msB), the
// ratio and the difference taken round by round, and the ratio target (none when 0) with its
// verdict.
std::string ComparisonRow(const std::string& figure, double msA, const std::string& against, double msB,
                          const std::vector<double>& a, const std::vector<double>& b, double target = 0)
{
    // The ratio need not equal msA / msB, as a median of quotients differs from a quotient of
    // medians. For a = {10, 20, 30} and b = {10, 10, 40} the medians are 20 and 10, yet the
    // per-round ratios 1, 2 and 0.75 have the median 1.
    CInterval ratio = RatioInterval(a, b);
    // Without a target the text "none |" brings its own separator, so the verdict cell stays empty
    // and the row still has the eight cells of its heading.
    return "| " + figure + " | " + Ms(msA) + " | " + against + " | " + Ms(msB) + " | " + Interval(ratio, "%.3f")
         + " | " + DifferenceCell(a, b) + " | "
         + (target > 0 ? Format("<= %g", target) + " | " + Verdict(ratio, target) : std::string("none |"))
         + " |\n";
}

// A negative count stands for operations that did not all make the same number of calls and is
// printed as "varying". Calls(3, 0) gives "3 reads, 0 writes".
std::string Calls(int nReads, int nWrites)
{
    auto one = [](int n, const char* pszWhat) {
        return (n < 0 ? std::string("varying") : std::to_string(n)) + " " + pszWhat;
    };
    return one(nReads, "reads") + ", " + one(nWrites, "writes");
}

// Uses the machine's local time, not UTC, and pads each field with zeros.
std::string Today()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    char sz[32];
    snprintf(sz, sizeof sz, "%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return sz;
}

}  // namespace

// Builds the text in one pass, in reading order. Every table must be followed by an empty line
// before the next one, or Markdown would run the two together; that is why the last row of a table
// adds an extra line break.
std::string FormatReport(const CSettings& s, const CMeasurements& m)
{
    const CProgramSamples& a = m.launcher;
    const CProgramSamples& f = m.floor;
    const CProgramSamples& fi = m.floorIcons;
    std::string r;
    // Rounds up, because round 1 is a paint round: 250 rounds with every 10th give 25, and 251
    // give 26. nPaintEvery must not be 0.
    int nPaintRounds = (s.nRounds + s.nPaintEvery - 1) / s.nPaintEvery;
    r += "Run of " + Today() + " on " + (s.machine.empty() ? std::string("an undescribed machine") : s.machine)
       + ". " + std::to_string(s.nRounds) + " rounds; each round runs INSTALL.EXE, floor.exe, floor-icons.exe and a"
       " bare CreateProcess of SETUP.EXE once, in an order that rotates by one from round to round; "
       + std::to_string(s.nPaints) + " repaints per program in " + std::to_string(nPaintRounds) + " of the rounds (every "
       + std::to_string(s.nPaintEvery) + ")" + "; " + std::to_string(s.nBmpOperations)
       + " BMP operations of each kind. Ratios and differences are taken round by round: the median of the"
         " per-round figures, and in brackets its 95% bootstrap interval. CPU is the program's process's CPU"
         " time up to the same moment, from the host's /proc/<pid>/task/*/schedstat (" + std::to_string(Read(a.cpuToVisible).size())
       + " of " + std::to_string(a.cpuToVisible.size()) + " rounds read for INSTALL.EXE). GDI objects counted through "
       + m.gdiMethod + ".\n\n";

    r += "| start-up (ms, median) | INSTALL.EXE | against | that program | ratio per round [95%] "
         "| difference per round, ms [95%] | target | met |\n|---|---:|---|---:|---:|---:|---|---|\n";
    // These medians are taken once and reused, since each program's figure appears in several
    // rows, on either side of the comparison.
    double startA = Median(a.startToVisible), startF = Median(f.startToVisible), startFi = Median(fi.startToVisible);
    // The -1 marks must go before the median is taken, or they would pull it down: {-1, 12, 14}
    // would give 12 instead of 13.
    double cpuA = Median(Read(a.cpuToVisible)), cpuF = Median(Read(f.cpuToVisible)), cpuFi = Median(Read(fi.cpuToVisible));
    // The one row of this table with a target. The others leave the parameter at 0 and are printed
    // for information.
    r += ComparisonRow("start-to-visible", startA, "floor-icons.exe", startFi, a.startToVisible, fi.startToVisible, 1.05);
    r += ComparisonRow("CPU to visible", cpuA, "floor-icons.exe", cpuFi, a.cpuToVisible, fi.cpuToVisible);
    r += ComparisonRow("start-to-visible", startA, "floor.exe", startF, a.startToVisible, f.startToVisible);
    r += ComparisonRow("CPU to visible", cpuA, "floor.exe", cpuF, a.cpuToVisible, f.cpuToVisible);
    r += ComparisonRow("floor-icons.exe: start-to-visible", startFi, "floor.exe", startF, fi.startToVisible,
                       f.startToVisible);
    r += ComparisonRow("floor-icons.exe: CPU to visible", cpuFi, "floor.exe", cpuF, fi.cpuToVisible, f.cpuToVisible)
       + "\n";

    double wsA = Median(a.peakWorkingSet), wsF = Median(f.peakWorkingSet);
    // Kept in a variable because the paint row both prints this interval and takes its verdict
    // from it.
    CInterval paint = RatioInterval(a.paint, f.paint);
    r += "| figure (median) | INSTALL.EXE | floor.exe | ratio | ratio per round [95%] | target | met |\n"
         "|---|---:|---:|---:|---:|---|---|\n";
    // The verdict here comes from the two plain medians, not from the interval beside it: a floor
    // of 4000 KB allows 4400 KB. Requiring wsA above 0 keeps an empty sample set from passing.
    r += "| peak working set (KB) | " + Count(wsA) + " | " + Count(wsF) + " | " + Ratio(wsA, wsF) + " | "
       + RatioCell(a.peakWorkingSet, f.peakWorkingSet) + " | <= 1.1 | " + Met(wsA > 0 && wsA <= 1.1 * wsF) + " |\n";
    r += "| time per paint (ms) | " + Format("%.3f", Median(a.paint)) + " | " + Format("%.3f", Median(f.paint)) + " | "
       + Ratio(Median(a.paint), Median(f.paint)) + " | " + Interval(paint, "%.3f") + " | <= 1.1 | "
       + Verdict(paint, 1.1) + " |\n";
    double gdiA = Median(a.gdiAtRest), gdiF = Median(f.gdiAtRest);
    r += "| GDI objects while the dialog shows, at rest | " + Count(gdiA) + " | " + Count(gdiF) + " | "
       + Ratio(gdiA, gdiF) + " | | none | |\n";
    // A program without any reading keeps its initial peak of -1, which is printed as it is; on
    // the floor's side it turns the ratio into "n/a".
    r += "| GDI objects while the dialog shows, peak of all readings | " + std::to_string(a.nGdiPeak) + " | "
       + std::to_string(f.nGdiPeak) + " | " + Ratio(a.nGdiPeak, f.nGdiPeak) + " | | none | |\n";
    // The growth starts at 0, so a run without readings would look perfect. The target therefore
    // also asks for at least one count at rest.
    r += "| GDI objects gained over " + std::to_string(s.nPaints) + " repaints (most in a round) | "
       + std::to_string(a.nGdiGrowth) + " | " + std::to_string(f.nGdiGrowth) + " | | | 0 | "
       + Met(a.nGdiGrowth <= 0 && !a.gdiAtRest.empty()) + " |\n\n";

    double handA = Median(a.clickToHandOver), handF = Median(f.clickToHandOver), bare = Median(m.bareCreateProcess);
    const std::string click = "click on \"&Install\"";
    r += "| hand-over to SETUP.EXE (ms to the new process's creation time, median) | measured | against | that "
         "| ratio per round [95%] | difference per round, ms [95%] | target | met |\n"
         "|---|---:|---|---:|---:|---:|---|---|\n";
    // As in the start-up table, only the first row has a target; the rows against the bare call
    // show what the hand-over adds to process creation itself.
    r += ComparisonRow("INSTALL.EXE: " + click, handA, "floor.exe clicked the same way", handF, a.clickToHandOver,
                       f.clickToHandOver, 1.05);
    r += ComparisonRow("INSTALL.EXE: " + click, handA, "bare CreateProcess", bare, a.clickToHandOver,
                       m.bareCreateProcess);
    r += ComparisonRow("floor.exe: " + click, handF, "bare CreateProcess", bare, f.clickToHandOver,
                       m.bareCreateProcess);
    // Both figures start at the same call, so the difference column shows how long CreateProcess
    // goes on after the new process's creation time.
    r += ComparisonRow("bare CreateProcess, call to its return", Median(m.bareCreateProcessReturn),
                       "its creation time", bare, m.bareCreateProcessReturn, m.bareCreateProcess)
       + "\n";

    const CBmpResults& b = m.bmp;
    r += "| title picture as a BMP file (ms per operation, median) | CDib | three plain ReadFile / WriteFile "
         "| ratio per operation pair [95%] | file calls per operation | target | met |\n"
         "|---|---:|---:|---:|---|---|---|\n";
    // The verdict rests on the number of file calls and not on the times. It must be exactly 3
    // reads and no writes, so a varying count (negative) fails too.
    r += "| load (LoadFromFile) | " + Format("%.3f", Median(b.load)) + " | " + Format("%.3f", Median(b.rawLoad)) + " | "
       + RatioCell(b.load, b.rawLoad) + " | " + Calls(b.nLoadReads, b.nLoadWrites) + " | 3 reads | "
       + Met(b.nLoadReads == 3 && b.nLoadWrites == 0) + " |\n";
    r += "| store (StoreToFile) | " + Format("%.3f", Median(b.store)) + " | " + Format("%.3f", Median(b.rawStore)) + " | "
       + RatioCell(b.store, b.rawStore) + " | " + Calls(b.nStoreReads, b.nStoreWrites) + " | 3 writes | "
       + Met(b.nStoreWrites == 3 && b.nStoreReads == 0) + " |\n";
    // The archive rows have no plain counterpart, so the cells for its time and the ratio stay
    // empty, and only the calls in the direction of the transfer are checked.
    r += "| load through a CArchive (Serialize) | " + Format("%.3f", Median(b.archiveLoad)) + " | | | "
       + (b.nArchiveLoadReads < 0 ? std::string("varying") : std::to_string(b.nArchiveLoadReads))
       + " reads | 3 reads | " + Met(b.nArchiveLoadReads == 3) + " |\n";
    r += "| store through a CArchive (Serialize) | " + Format("%.3f", Median(b.archiveStore)) + " | | | "
       + (b.nArchiveStoreWrites < 0 ? std::string("varying") : std::to_string(b.nArchiveStoreWrites))
       + " writes | 3 writes | " + Met(b.nArchiveStoreWrites == 3) + " |\n\n";
    if (b.nMessages != 0)
        r += "CDib showed " + std::to_string(b.nMessages) + " messages during the BMP operations.\n\n";

    r += "Spread: 25th to 75th percentile of the samples:\n\n"
         "| figure | INSTALL.EXE | floor.exe | floor-icons.exe | bare CreateProcess |\n|---|---|---|---|---|\n";
    r += "| start-to-visible (ms) | " + Spread(a.startToVisible, 2) + " | " + Spread(f.startToVisible, 2) + " | "
       + Spread(fi.startToVisible, 2) + " | |\n";
    // The CPU samples are filtered again here, since a few -1 marks would shift the lower
    // quartile.
    r += "| CPU to visible (ms) | " + Spread(Read(a.cpuToVisible), 2) + " | " + Spread(Read(f.cpuToVisible), 2) + " | "
       + Spread(Read(fi.cpuToVisible), 2) + " | |\n";
    r += "| click-to-hand-over (ms) | " + Spread(a.clickToHandOver, 2) + " | " + Spread(f.clickToHandOver, 2) + " | "
       + Spread(fi.clickToHandOver, 2) + " | " + Spread(m.bareCreateProcess, 2) + " |\n";
    r += "| peak working set (KB) | " + Spread(a.peakWorkingSet, 0) + " | " + Spread(f.peakWorkingSet, 0) + " | | |\n";
    r += "| time per paint (ms, each paint round's median) | " + Spread(a.paint, 3) + " | " + Spread(f.paint, 3) + " | | |\n";
    // This row borrows the program columns: CDib stands under INSTALL.EXE and the plain file calls
    // under floor.exe, each as load / store.
    r += "| BMP load / store (ms; plain reads and writes beside CDib) | " + Spread(b.load, 3) + " / " + Spread(b.store, 3)
       + " | " + Spread(b.rawLoad, 3) + " / " + Spread(b.rawStore, 3) + " | | |\n";
    return r;
}

}  // namespace bench
