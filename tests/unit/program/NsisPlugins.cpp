// The plug-ins a setup script names: a small reader of the script's lines, includes and
// comments, enough for the instructions makensis sees.
#include "NsisPlugins.h"
#include "Lower.h"
#include <ctype.h>
#include <set>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text)
{
    // The early return is needed because the length below is worked out from begin, which must be
    // a real position. For "  a b " begin is 2 and the last kept character is at 4, so 3
    // characters are returned.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(" \t\r") + 1 - begin);
}

std::string FolderOf(const std::string& path)
{
    // Only '/' separates folders here. A bare "Setup.nsi" gives ".", so joining "/" and a file
    // name still makes a relative path.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool IsNameChar(char ch)
{
    // The cast keeps characters above 127 from reaching isalnum as negative values, for which its
    // result is undefined.
    return isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// "Name" of an instruction "Name::Function ...", or "".
std::string PluginOf(const std::string& instruction)
{
    size_t cch = 0;
    while (cch < instruction.size() && IsNameChar(instruction[cch]))
        ++cch;
    // The size test comes before the index, so "Name::" at the end of a line is refused without
    // reading past it. "System::Call" stops at cch 6, finds "::" there and "C" at 8, and gives
    // "System".
    if (cch == 0 || instruction.compare(cch, 2, "::") != 0 || cch + 2 >= instruction.size() ||
        !IsNameChar(instruction[cch + 2]))
        return "";
    return instruction.substr(0, cch);
}

// The file named by "!include [/NONFATAL] [/CHARSET=x] file", quotes taken off and
// backslashes made slashes; "" for another line.
std::string IncludedFile(const std::string& instruction)
{
    std::istringstream words(instruction);
    std::string word;
    words >> word;
    if (Lower(word) != "!include")
        return "";
    std::string rest;
    // Taking the whole rest of the line, not the next word, keeps file names that contain blanks.
    std::getline(words, rest);
    rest = Trimmed(rest);
    while (!rest.empty() && rest[0] == '/') {
        size_t blank = rest.find_first_of(" \t");
        rest = blank == std::string::npos ? "" : Trimmed(rest.substr(blank));
    }
    // If the closing quote is missing, find gives npos and the count stays huge, so everything
    // after the opening quote is kept.
    if (rest.size() >= 2 && (rest[0] == '"' || rest[0] == '\'' || rest[0] == '`'))
        rest = rest.substr(1, rest.find(rest[0], 1) - 1);
    for (char& ch : rest) {
        if (ch == '\\')
            ch = '/';
    }
    return rest;
}

// ReadText and Include call each other: each include line read leads to the reading of that file,
// depth first, before the includer's next line. All levels add to the one m_result, so plug-ins
// stand in the order first met.
class CScriptReader {
public:
    CScriptReader(const std::string& scriptPath, const std::string& nsisDir, const NsisFileReader& read)
        : m_scriptFolder(FolderOf(scriptPath)), m_nsisDir(nsisDir), m_read(read)
    {
    }

    void ReadText(const std::string& path, const std::string& shownName, const std::string& text,
                  bool bScript)
    {
        std::istringstream lines(text);
        std::string line;
        // Kept across the lines of one file but local to this call, so a block left open in a
        // header does not swallow the rest of its includer.
        bool bInComment = false;
        for (int nLine = 1; std::getline(lines, line); ++nLine) {
            std::string instruction = WithoutComments(line, bInComment);
            if (instruction.empty())
                continue;
            std::string plugin = PluginOf(instruction);
            if (!plugin.empty()) {
                // This reference must not be used after Include below, which can add to the vector
                // and move its elements.
                NsisPlugin& entry = Plugin(plugin);
                if (bScript)
                    entry.calls.push_back(NsisPluginCall{ shownName, nLine, instruction });
                else
                    ++entry.cHeaderCalls;
            }
            std::string included = IncludedFile(instruction);
            if (!included.empty())
                Include(included, path);
        }
    }

    NsisScriptPlugins m_result;

private:
    // The line without block comments (which may span lines) and without a line that is a
    // comment (";" or "#" first).
    static std::string WithoutComments(const std::string& line, bool& bInComment)
    {
        std::string kept;
        for (size_t i = 0; i < line.size(); ++i) {
            if (bInComment) {
                if (line.compare(i, 2, "*/") == 0) {
                    bInComment = false;
                    ++i;
                }
            } else if (line.compare(i, 2, "/*") == 0) {
                bInComment = true;
                ++i;
            } else {
                kept += line[i];
            }
        }
        kept = Trimmed(kept);
        if (!kept.empty() && (kept[0] == ';' || kept[0] == '#'))
            return "";
        return kept;
    }

    NsisPlugin& Plugin(const std::string& name)
    {
        for (NsisPlugin& plugin : m_result.plugins) {
            if (Lower(plugin.name) == Lower(name))
                return plugin;
        }
        m_result.plugins.push_back(NsisPlugin{ name, {}, 0 });
        return m_result.plugins.back();
    }

    void Include(std::string included, const std::string& includer)
    {
        const std::string kNsisDir = "${NSISDIR}";
        size_t at = included.find(kNsisDir);
        if (at != std::string::npos)
            included.replace(at, kNsisDir.size(), m_nsisDir);
        // A name made of symbols (LogicLib's jump tables) is no file of the setup's.
        if (included.find("${") != std::string::npos)
            return;
        // A header named after a plug-in (nsDialogs.nsh) is that plug-in's interface.
        size_t slash = included.rfind('/');
        std::string base = included.substr(slash == std::string::npos ? 0 : slash + 1);
        // The name is entered before any file is read, so an unreadable Missing.nsh still yields
        // "Missing", with no calls.
        if (base.size() > 4 && Lower(base.substr(base.size() - 4)) == ".nsh")
            Plugin(base.substr(0, base.size() - 4));
        std::vector<std::string> candidates;
        if (included[0] == '/' || (included.size() > 1 && included[1] == ':'))
            candidates.push_back(included);
        else
            candidates = { FolderOf(includer) + "/" + included, m_scriptFolder + "/" + included,
                           m_nsisDir + "/Include/" + included };
        // The first candidate that can be read wins, and later ones are not tried even if it was
        // read before.
        for (const std::string& candidate : candidates) {
            std::string text;
            if (m_read(candidate, text)) {
                // A part of the setup's own (outside NSIS's folder) is the script's.
                if (m_seen.insert(Lower(candidate)).second)
                    ReadText(candidate, included, text, !IsInNsisDir(candidate));
                return;
            }
        }
        m_result.unread.push_back(included);
    }

    bool IsInNsisDir(const std::string& path) const
    {
        // The closing slash keeps a sibling such as "N:/nsis2/a.nsh" from counting as inside
        // "N:/nsis".
        std::string folder = Lower(m_nsisDir) + "/";
        return Lower(path).compare(0, folder.size(), folder) == 0;
    }

    std::string m_scriptFolder, m_nsisDir;
    // Held by reference, so the caller's function must outlive the reader.
    const NsisFileReader& m_read;
    std::set<std::string> m_seen;
};

}  // namespace

NsisScriptPlugins PluginsNamedBy(const std::string& scriptPath, const std::string& nsisDir,
                                 const NsisFileReader& read)
{
    CScriptReader reader(scriptPath, nsisDir, read);
    std::string text;
    if (read(scriptPath, text))
        reader.ReadText(scriptPath, scriptPath, text, true);
    else
        reader.m_result.unread.push_back(scriptPath);
    return reader.m_result;
}
