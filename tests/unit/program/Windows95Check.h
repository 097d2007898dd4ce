// What keeps a program from loading, or from working, on Windows 95 (from its first
// release on), 98, ME and NT 4.0, read from its file: the check that Wine's version setting
// cannot make.
#pragma once
#include "PeImage.h"
#include <string>
#include <vector>

// One line per problem found; none for a program that loads and works on all of them.
std::vector<std::string> Windows95Problems(const PeImage& image);

// True for a C (or C++) runtime DLL: msvcrt.dll and its versions, crtdll.dll, the
// universal C runtime and its forwarders. The first Windows 95 releases have none of them.
bool IsCRuntimeDll(const std::string& dll);

// The functions image imports from C runtime DLLs, one line per DLL: "msvcrt.dll: abort,
// free". Empty when it imports none.
std::vector<std::string> CRuntimeImports(const PeImage& image);
