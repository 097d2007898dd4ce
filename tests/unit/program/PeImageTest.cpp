// The PE32 reader and the rules of the Windows 95 check, on program files made in memory.
#include "PeImage.h"
#include "Windows95Check.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

// One DLL of the program to make. Its functions go into the import table in the order given, which
// is the order the reader returns them in.
struct DllImports {
    std::string dll;
    std::vector<std::string> functions;  // "#7" imports ordinal 7
};

// A minimal PE32 file: headers, one section that holds the import directory, and nothing
// after the last byte the import directory needs, so every shorter file is damaged.
std::vector<uint8_t> MakeProgram(const std::vector<DllImports>& dlls, bool bLookupTables = true,
                                 uint16_t wMagic = 0x10B)
{
    // Byte p of the section has the address 0x1000 + p and the file offset 0x200 + p. The two
    // differ, so a reader that mixed them up would fail the tests.
    const uint32_t kSectionRva = 0x1000, kSectionOffset = 0x200;
    std::vector<uint8_t> file(kSectionOffset);
    auto put16 = [&](size_t o, uint32_t v) { file[o] = uint8_t(v); file[o + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t o, uint32_t v) { put16(o, v & 0xFFFF); put16(o + 2, v >> 16); };
    put16(0, 0x5A4D);
    // The PE signature stands at 0x40. The file header follows at 0x44, and the optional header at
    // 0x40 + 24 = 0x58.
    put32(0x3C, 0x40);
    put32(0x40, 0x00004550);
    put16(0x44, 0x14C);  // i386
    put16(0x46, 1);      // one section
    // 96 bytes of fields and 16 directories of 8 bytes. The section table then starts at 0x58 +
    // 224 = 0x138 and its one entry ends at 0x160, well before the section at 0x200.
    put16(0x54, 224);    // optional header with 16 directories
    const size_t o = 0x58;
    put16(o, wMagic);
    put16(o + 40, 4);    // operating system 4.0
    put16(o + 48, 4);    // subsystem 4.0
    put16(o + 68, 2);    // GUI
    put32(o + 92, 16);
    // The second directory, at 96 + 8. Its size field stays zero, since ReadPeImage goes by the
    // closing descriptor and not by the size.
    put32(o + 104, kSectionRva);
    const size_t s = o + 224;
    memcpy(&file[s], ".idata", 6);

    // The section: descriptors, then the tables, then the names, the DLL names last.
    std::vector<uint8_t> section((dlls.size() + 1) * 20);
    // Writes by index into the captured vector, because section grows between the calls and a kept
    // pointer would go stale.
    auto sput32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) section[at + i] = uint8_t(v >> (8 * i)); };
    std::vector<size_t> tableAt, tableEntries;
    for (const DllImports& d : dlls) {
        // Each table gets one entry more than it has functions, left zero to close it. For
        // kTwoDlls the three descriptors take 60 bytes, the tables start at 60 and 76, and the
        // names at 84.
        tableAt.push_back(section.size());
        section.resize(section.size() + 4 * (d.functions.size() + 1));
    }
    std::vector<size_t> dllNameFixups;
    for (size_t i = 0; i < dlls.size(); ++i) {
        size_t entry = tableAt[i];
        for (const std::string& f : dlls[i].functions) {
            if (f[0] == '#') {
                // The top bit marks an import by ordinal: "#17" becomes 0x80000011.
                sput32(entry, 0x80000000u | std::stoul(f.substr(1)));
            } else {
                // The entry must be written before the pushes below, while section.size() is still
                // the place where the two-byte hint will start.
                sput32(entry, kSectionRva + static_cast<uint32_t>(section.size()));
                section.push_back(0);
                section.push_back(0);
                section.insert(section.end(), f.begin(), f.end());
                section.push_back(0);
            }
            entry += 4;
        }
        // Field 0 is the lookup table and field 16 the address table. Just one is filled in, so
        // without lookup tables the reader has to turn to the address table.
        sput32(i * 20 + (bLookupTables ? 0 : 16), kSectionRva + static_cast<uint32_t>(tableAt[i]));
    }
    // These names come last so that the file ends with the zero byte of the last DLL's name;
    // cutting even that one byte leaves a name without an end.
    for (size_t i = 0; i < dlls.size(); ++i) {
        sput32(i * 20 + 12, kSectionRva + static_cast<uint32_t>(section.size()));
        section.insert(section.end(), dlls[i].dll.begin(), dlls[i].dll.end());
        section.push_back(0);
    }
    // The sizes can be set only now that the section has its full length.
    put32(s + 8, static_cast<uint32_t>(section.size()));
    put32(s + 12, kSectionRva);
    put32(s + 16, static_cast<uint32_t>(section.size()));
    put32(s + 20, kSectionOffset);
    file.insert(file.end(), section.begin(), section.end());
    return file;
}

// Gives "dll!function", or "dll!#17" for an import by ordinal, which has an empty function name.
std::vector<std::string> ImportNames(const PeImage& image)
{
    std::vector<std::string> names;
    for (const PeImport& i : image.imports)
        names.push_back(i.dll + "!" + (i.function.empty() ? "#" + std::to_string(i.wOrdinal) : i.function));
    return names;
}

// The ordinal stands between two names, so a reader that lost its place after one kind of entry
// would get "Sleep" wrong.
const std::vector<DllImports> kTwoDlls = {
    { "KERNEL32.dll", { "CreateMutexA", "#17", "Sleep" } },
    { "USER32.dll", { "MessageBoxA" } },
};
const std::vector<std::string> kTwoDllsRead = {
    "KERNEL32.dll!CreateMutexA", "KERNEL32.dll!#17", "KERNEL32.dll!Sleep", "USER32.dll!MessageBoxA",
};

TEST(PeImage, ReadsHeaderVersionsAndImportsByNameAndOrdinal)
{
    // Both layouts must give the same imports.
    for (bool bLookupTables : { true, false }) {
        PeImage image;
        std::string error;
        ASSERT_TRUE(ReadPeImage(MakeProgram(kTwoDlls, bLookupTables), image, error)) << error;
        EXPECT_EQ(0x14C, image.wMachine);
        EXPECT_EQ(2, image.wSubsystem);
        EXPECT_EQ(4, image.wMajorSubsystemVersion);
        EXPECT_EQ(4, image.wMajorOsVersion);
        EXPECT_EQ(kTwoDllsRead, ImportNames(image)) << "lookup tables: " << bLookupTables;
    }
}

TEST(PeImage, RefusesWhatIsNotAWholePe32File)
{
    std::vector<uint8_t> whole = MakeProgram(kTwoDlls);
    // Tries every length from 0 to one byte short of whole. From 0x160 to 0x200 bytes, for
    // instance, the headers are complete but the first import descriptor lies past the end.
    for (size_t cb = 0; cb < whole.size(); ++cb) {
        PeImage image;
        std::string error;
        EXPECT_FALSE(ReadPeImage(std::vector<uint8_t>(whole.begin(), whole.begin() + cb), image, error))
            << "cut to " << cb << " bytes";
    }
    PeImage image;
    std::string error;
    // Nothing but the magic number differs from the whole file, so the refusal can come from that
    // check alone.
    EXPECT_FALSE(ReadPeImage(MakeProgram(kTwoDlls, true, 0x20B), image, error)) << "PE32+";
    EXPECT_EQ("not PE32", error);
}

// An image with one import and versions that pass, from a DLL that is no C runtime, so any problem
// found comes from the function's name. An empty name stands for an import by ordinal.
PeImage ImageImporting(const std::string& function)
{
    PeImage image;
    image.wMajorOsVersion = image.wMajorSubsystemVersion = 4;
    image.imports.push_back(PeImport{ "X.dll", function, 0 });
    return image;
}

TEST(Windows95Check, RefusesWideStubsAndLaterFunctions)
{
    struct Case { const char* pszFunction; std::vector<std::string> problems; };
    // Three wide functions pass because 95 implements them or, for CreateSemaphoreW, by the one
    // exception. GetModuleHandleExW breaks two rules, and the later-function problem is expected
    // first.
    const Case cases[] = {
        { "SetWindowLongA", {} },
        { "WideCharToMultiByte", {} },
        { "MessageBoxW", {} },
        { "GetTextExtentPoint32W", {} },
        { "CreateSemaphoreW", {} },
        { "", {} },  // by ordinal
        { "SetWindowLongW", { "X.dll!SetWindowLongW: a wide-character stub on 95, 98 and ME" } },
        { "CallWindowProcW", { "X.dll!CallWindowProcW: a wide-character stub on 95, 98 and ME" } },
        { "GetAncestor", { "X.dll!GetAncestor: not on Windows 95 (first in 98, 2000)" } },
        { "GetModuleHandleExW", { "X.dll!GetModuleHandleExW: not on Windows 95 (first in XP)",
                                  "X.dll!GetModuleHandleExW: a wide-character stub on 95, 98 and ME" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.problems, Windows95Problems(ImageImporting(c.pszFunction))) << c.pszFunction;
}

TEST(Windows95Check, TellsCRuntimeDllsFromOtherDlls)
{
    struct Case { const char* pszDll; bool bRuntime; };
    // The last three look close but fail: "msvcrtx" has a letter where digits belong, "msvcr" has
    // no digit, and "msvcirt" matches no start. "msvcrt20" passes through the "msvcrt" start,
    // since after "msvcr" the "t" would be no digit.
    const Case cases[] = {
        { "msvcrt.dll", true }, { "MSVCRT.DLL", true }, { "crtdll.dll", true },
        { "msvcrt20.dll", true }, { "msvcrt40.dll", true }, { "msvcr71.dll", true },
        { "msvcr120.dll", true }, { "msvcp60.dll", true }, { "ucrtbase.dll", true },
        { "vcruntime140.dll", true }, { "api-ms-win-crt-runtime-l1-1-0.dll", true },
        { "KERNEL32.dll", false }, { "USER32.dll", false }, { "msvfw32.dll", false },
        { "msvcrtx.dll", false }, { "msvcr.dll", false }, { "msvcirt.dll", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bRuntime, IsCRuntimeDll(c.pszDll)) << c.pszDll;
}

// A program linked with the C runtime DLL, as INSTALL.EXE and qzdemo.exe once were, is
// refused with every function it takes from it; the same program without it passes.
TEST(Windows95Check, RefusesAProgramThatImportsACRuntimeDll)
{
    const std::vector<DllImports> withRuntime = {
        { "KERNEL32.dll", { "GetStartupInfoA", "HeapAlloc" } },
        { "msvcrt.dll", { "__getmainargs", "malloc", "#12", "abort" } },
        { "USER32.dll", { "MessageBoxA" } },
        { "crtdll.dll", { "free" } },
    };
    for (bool bLookupTables : { true, false }) {
        PeImage image;
        std::string error;
        ASSERT_TRUE(ReadPeImage(MakeProgram(withRuntime, bLookupTables), image, error)) << error;
        // One problem for each runtime DLL, in the order of import, with its functions on the same
        // line and the ordinal as "#12".
        EXPECT_EQ(std::vector<std::string>({
                      "a C runtime DLL, which the first Windows 95 releases do not have: "
                      "msvcrt.dll: __getmainargs, malloc, #12, abort",
                      "a C runtime DLL, which the first Windows 95 releases do not have: crtdll.dll: free" }),
                  Windows95Problems(image));
    }
    // Entries 0 and 2 are KERNEL32 and USER32, which leaves the rest of the program unchanged.
    const std::vector<DllImports> withoutRuntime = { withRuntime[0], withRuntime[2] };
    PeImage image;
    std::string error;
    ASSERT_TRUE(ReadPeImage(MakeProgram(withoutRuntime), image, error)) << error;
    EXPECT_TRUE(Windows95Problems(image).empty());
    EXPECT_TRUE(CRuntimeImports(image).empty());
}

TEST(Windows95Check, RefusesHeaderVersionsAbove4)
{
    struct Case { uint16_t wOsMajor, wOsMinor, wSubMajor, wSubMinor; size_t cProblems; };
    // 4.10 is refused for its minor number, while 3.10 passes because its major number is below 4.
    // The two versions are judged apart, so 6.0 in both gives two problems.
    const Case cases[] = {
        { 4, 0, 4, 0, 0 }, { 3, 10, 3, 10, 0 }, { 4, 10, 4, 0, 1 }, { 4, 0, 5, 0, 1 }, { 6, 0, 6, 0, 2 },
    };
    for (const Case& c : cases) {
        // The image has no imports, so the count is of version problems alone.
        PeImage image;
        image.wMajorOsVersion = c.wOsMajor;
        image.wMinorOsVersion = c.wOsMinor;
        image.wMajorSubsystemVersion = c.wSubMajor;
        image.wMinorSubsystemVersion = c.wSubMinor;
        EXPECT_EQ(c.cProblems, Windows95Problems(image).size())
            << c.wOsMajor << "." << c.wOsMinor << " " << c.wSubMajor << "." << c.wSubMinor;
    }
}

}  // namespace
