// Reaching the program's resources: find, load and lock in one call.
#pragma once
#include <windows.h>

// The bytes of resource lpszName of type lpszType (RT_DIALOG, RT_STRING, ...) in module
// hInst (null: the program's own file), or null when the module has none. A loaded resource
// stays mapped with its module for the whole run: there is nothing to free.
void* AfxLockResource(HINSTANCE hInst, LPCSTR lpszName, LPCSTR lpszType);

#if defined(AFX_RESOURCE_LANGUAGES)
// A program whose dialogs and strings come in several languages (built with
// AFX_RESOURCE_LANGUAGES) names the one to show once at start-up, before its first dialog:
// AfxLockResource then takes each resource in that language where it has one. Windows 95
// has no thread UI language, so the choice cannot be left to the system.
void AfxSetResourceLanguage(LANGID wLanguage);
#endif
