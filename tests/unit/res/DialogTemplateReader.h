// Reads a dialog template resource (classic DLGTEMPLATE or extended DLGTEMPLATEEX) into
// plain fields, so that tests can compare each one.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct DialogItem {
    DWORD dwHelpId = 0;
    DWORD dwExStyle = 0;
    DWORD dwStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD dwId = 0;
    std::string windowClass;  // "#128" style for an ordinal (0x0080 button, 0x0082 static)
    std::string text;         // "#128" for an ordinal
    WORD cbCreationData = 0;
};

struct DialogTemplate {
    bool bExtended = false;
    WORD wVersion = 0, wSignature = 0;
    DWORD dwHelpId = 0, dwExStyle = 0, dwStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, windowClass, caption;
    WORD wPointSize = 0, wWeight = 0;
    BYTE bItalic = 0, bCharSet = 0;
    std::string typeface;
    std::vector<DialogItem> items;
    size_t cbParsed = 0;  // bytes the reader walked; the resource's size must match
};

// Parses cb bytes at p. Returns false when the data ends before the template does.
bool ReadDialogTemplate(const BYTE* p, size_t cb, DialogTemplate& dlg);
