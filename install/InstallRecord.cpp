// Opening and reading the installation record.
#include "install/InstallRecord.h"

const char kValueUninstall[] = "Uninstall";
const char kValuePath[] = "Path";

const InstallRecordRegistry kSystemRegistry = { &::RegCreateKeyExA, &::RegOpenKeyExA };

namespace {
const char* const kRecordChain[] = { "SOFTWARE", "Kalmora", "Norvaly", "Inf" };
}

BOOL OpenInstallRecord(CInstallRecord& record, const InstallRecordRegistry& registry)
{
    record.m_key.Close();
    record.m_bAbsent = FALSE;
    // The level reached so far; HKEY_LOCAL_MACHINE itself is not ours to close.
    HKEY hParent = HKEY_LOCAL_MACHINE;
    CRegKey keyLevel;
    for (const char* pszName : kRecordChain) {
        HKEY hKey = nullptr;
        LONG lResult = registry.pfnCreateKeyEx(hParent, pszName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                               KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
        if (lResult == ERROR_ACCESS_DENIED) {
            lResult = registry.pfnOpenKeyEx(hParent, pszName, 0, KEY_READ, &hKey);
            // Missing, and not ours to create: the game has never been installed here (or
            // has been removed), which is what an empty record says too.
            if (lResult == ERROR_FILE_NOT_FOUND) {
                record.m_bAbsent = TRUE;
                return TRUE;
            }
        }
        if (lResult != ERROR_SUCCESS)
            return FALSE;
        // Only the new level is needed from here on; Attach closes the one above it.
        keyLevel.Attach(hKey);
        hParent = hKey;
    }
    record.m_key.Attach(keyLevel.Detach());
    return TRUE;
}

BOOL ReadInstallValue(const CInstallRecord& record, const char* pszName,
                      BYTE (&buffer)[kInstallValueSize], DWORD* pcbRead)
{
    if (record.IsAbsent())
        return FALSE;
    DWORD dwType = 0;
    DWORD cbData = kInstallValueSize;
    if (::RegQueryValueExA(record.Key(), pszName, nullptr, &dwType, buffer, &cbData) != ERROR_SUCCESS)
        return FALSE;
    if (pcbRead != nullptr)
        *pcbRead = cbData < kInstallValueSize ? cbData : kInstallValueSize;
    return TRUE;
}

InstallState ReadInstallState(const InstallRecordRegistry& registry)
{
    BYTE abValue[kInstallValueSize] = {};
    CInstallRecord record;
    if (!OpenInstallRecord(record, registry))
        return InstallState::kRecordUnopenable;
    return ReadInstallValue(record, kValueUninstall, abValue) ? InstallState::kInstalled
                                                              : InstallState::kNotInstalled;
}
