// The guard that keeps a second launcher from running while one is active.
#pragma once
#include <windows.h>

// TRUE when this launcher is the only one and now holds the named mutex (or could not
// create it, in which case it runs on without). FALSE, after the refusal message has been
// closed, when another launcher runs.
BOOL CheckSingleInstance();
