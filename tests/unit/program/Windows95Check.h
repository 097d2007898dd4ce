// What keeps a program from loading, or from working, on Windows 95 (with msvcrt.dll), 98,
// ME and NT 4.0, read from its file: the check that Wine's version setting cannot make.
#pragma once
#include "PeImage.h"
#include <string>
#include <vector>

// One line per problem found; none for a program that loads and works on all of them.
std::vector<std::string> Windows95Problems(const PeImage& image);
