// Every program on the disc loads and works on Windows 95, 98, ME and NT 4.0 as far as its
// file shows: the list comes from the build (DiscPrograms.inc), and two setups that makensis
// builds from one small script show that the check tells a Unicode setup from an ANSI one.
#include "PeImage.h"
#include "Windows95Check.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

namespace {

const char* const kDiscPrograms[] = {
#include "DiscPrograms.inc"
};

// The problems of the program file at pszPath, or one line saying why it cannot be read.
std::vector<std::string> ProblemsOf(const char* pszPath)
{
    std::ifstream file(pszPath, std::ios::binary);
    if (!file)
        return { std::string("cannot open ") + pszPath };
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PeImage image;
    std::string error;
    if (!ReadPeImage(bytes, image, error))
        return { std::string(pszPath) + ": " + error };
    if (image.imports.empty())
        return { std::string(pszPath) + ": no imports read" };
    return Windows95Problems(image);
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

TEST(DiscPrograms, EveryProgramLoadsOnWindows95)
{
    for (const char* pszPath : kDiscPrograms) {
        std::vector<std::string> problems = ProblemsOf(pszPath);
        EXPECT_TRUE(problems.empty()) << pszPath << Lines(problems);
    }
}

TEST(DiscPrograms, CheckRefusesAUnicodeSetupAndPassesTheAnsiBuildOfIt)
{
    std::vector<std::string> unicode = ProblemsOf(NSIS_UNICODE_SETUP);
    EXPECT_GT(unicode.size(), 10u) << Lines(unicode);
    for (const std::string& problem : unicode)
        EXPECT_NE(std::string::npos, problem.find("wide-character stub")) << problem;
    std::vector<std::string> ansi = ProblemsOf(NSIS_ANSI_SETUP);
    EXPECT_TRUE(ansi.empty()) << Lines(ansi);
}

}  // namespace
