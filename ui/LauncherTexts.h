// The texts that the launch actions show, exactly as the user must see them (code page
// 1252 bytes written as escapes).
#pragma once

extern const char kInstalledText[];
extern const char kInstallErrorCaption[];
extern const char kGameDeletedText[];
extern const char kPlayErrorCaption[];
extern const char kUninstalledText[];
extern const char kUninstallerCaption[];
// The launcher's dialog could not be opened (no window can be made on this desktop).
extern const char kNoDialogText[];
