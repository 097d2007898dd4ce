// Choosing the language of a program's texts from the user's Windows language.
#pragma once
#include <windows.h>

// The index in pIds (nIds Windows language ids, at least one) of the language for a user
// whose language is wUser: the same id, else the first of the same primary language, else 0.
int AfxChooseLanguage(LANGID wUser, const LANGID* pIds, int nIds);

// The user's language: the user interface's language where Windows has one (2000 and
// later), else the user's default language (Windows 95 to ME, NT 4.0).
LANGID AfxGetUserLanguage();
