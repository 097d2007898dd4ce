// The installation record that the setup program leaves behind:
// HKEY_LOCAL_MACHINE\SOFTWARE\Kalmora\Norvaly\Inf with the values "Path" and "Uninstall".
#pragma once
#include "afx/COwned.h"

// Registry values are read into buffers of this size: data that does not fit counts as
// missing, so a string value may hold at most 255 characters and its zero byte.
const DWORD kInstallValueSize = 256;

extern const char kValueUninstall[];  // "Uninstall": present once the game is installed
extern const char kValuePath[];       // "Path": the game's folder, no backslash at the end

// The registry calls that opening the record makes; a test can put its own in their place.
struct InstallRecordRegistry {
    LONG (WINAPI* pfnCreateKeyEx)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM,
                                  LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
    LONG (WINAPI* pfnOpenKeyEx)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
};
extern const InstallRecordRegistry kSystemRegistry;

class CInstallRecord;

// Opens the key "Inf" with all access, creating every missing key of the chain on the way.
// Where all access is refused (a user without write access to HKLM\SOFTWARE), the existing
// keys are opened for reading instead, so that such a user still finds the record. Where a
// key is missing and such a user may not create it, there is no record: TRUE with a record
// that says it is absent and holds no values, just as the empty chain that the opening
// creates elsewhere. FALSE when a level can be neither opened nor created for any other
// reason.
BOOL OpenInstallRecord(CInstallRecord& record, const InstallRecordRegistry& registry = kSystemRegistry);

// The record as OpenInstallRecord found it: the key of "Inf", or absent.
class CInstallRecord {
public:
    BOOL IsAbsent() const { return m_bAbsent; }
    HKEY Key() const { return m_key; }

private:
    friend BOOL OpenInstallRecord(CInstallRecord&, const InstallRecordRegistry&);
    CRegKey m_key;
    BOOL m_bAbsent = FALSE;
};

// Reads value pszName into the 256-byte buffer, unchanged whatever its type. TRUE when it
// is present and fits; *pcbRead (if given) receives the number of bytes it holds. An absent
// record holds no values.
BOOL ReadInstallValue(const CInstallRecord& record, const char* pszName,
                      BYTE (&buffer)[kInstallValueSize], DWORD* pcbRead = nullptr);

// What the installed test and the install action learn from the record: the value
// "Uninstall" is there (read into a zeroed buffer of its own), it is not, or the record
// cannot be opened, which the install action answers differently from a game that is not
// installed.
enum class InstallState { kInstalled, kNotInstalled, kRecordUnopenable };
InstallState ReadInstallState(const InstallRecordRegistry& registry = kSystemRegistry);
