// Reaching the program's resources: find, load and lock in one call.
#pragma once
#include <windows.h>

// The bytes of resource lpszName of type lpszType (RT_DIALOG, RT_STRING, ...) in module
// hInst (null: the program's own file), or null when the module has none. A loaded resource
// stays mapped with its module for the whole run: there is nothing to free.
void* AfxLockResource(HINSTANCE hInst, LPCSTR lpszName, LPCSTR lpszType);
