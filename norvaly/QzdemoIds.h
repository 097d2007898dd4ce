// Resource ids of qzdemo.exe.
#pragma once

// The first icon of the file, so the shell takes it for the program and its shortcuts.
#define IDI_GAME 1
