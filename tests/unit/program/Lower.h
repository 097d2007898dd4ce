// Text in lower case (ASCII only), for names that Windows and makensis compare without
// regard to case: DLL and file names, NSIS instructions.
#pragma once
#include <ctype.h>
#include <string>

inline std::string Lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return text;
}
