#include "disc/asplayer/OwnFileRemoval.h"
#include "afx/CModule.h"

namespace {

// ntdll's file information calls and their classes, from the driver kit's headers: the
// plug-in is built with Windows 95's. Every NT has them.
struct IoStatusBlock {
    LONG status;
    ULONG_PTR information;
};
using NtSetInformationFileFn = LONG(WINAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
const int kFileBasicInformation = 4;
const int kFileDispositionInformation = 13;
struct FileBasicInformation {
    LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;  // 0: unchanged
    ULONG fileAttributes;
};
struct FileDispositionInformation {
    BOOLEAN deleteFile;
};
const LONG kStatusSuccess = 0;
// A program's image is mapped from the file (or the file is read-only).
const LONG kStatusCannotDelete = static_cast<LONG>(0xC0000121);

// What the hold asks for: removal, and the attributes (a read-only file is made writable
// before it goes). No reading or writing of the contents, so nothing the hold does
// conflicts with a program running from the file.
const DWORD kHoldAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;

// Handle values are multiples of 4 on NT; the installer runtime opens its file at its start,
// so its handle is among the first. This bound lies far past any handle the uninstaller has.
const ULONG_PTR kLastHandleValue = 0x10000;

bool IsWindowsNT()
{
    return (::GetVersion() & 0x80000000u) == 0;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// The identity of pszPath's file, read through an open for its attributes only, which no
// sharing refuses (not even a hold shared with nobody).
bool IdentityOf(const char* pszPath, BY_HANDLE_FILE_INFORMATION* pInfo)
{
    HANDLE hFile = ::CreateFileA(pszPath, FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const BOOL bRead = ::GetFileInformationByHandle(hFile, pInfo);
    ::CloseHandle(hFile);
    return bRead != FALSE;
}

// Closes every handle of this process on the file of that identity. Only disk files are
// asked for their identity (GetFileType answers for any handle without waiting on it).
void CloseOwnHandlesOf(const BY_HANDLE_FILE_INFORMATION& identity)
{
    for (ULONG_PTR value = 4; value <= kLastHandleValue; value += 4) {
        HANDLE h = reinterpret_cast<HANDLE>(value);
        BY_HANDLE_FILE_INFORMATION info;
        if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
            SameFile(info, identity))
            ::CloseHandle(h);
    }
}

NtSetInformationFileFn SetInformationFile()
{
    NtSetInformationFileFn pfn = nullptr;
    AfxGetProc(::GetModuleHandleA("ntdll.dll"), "NtSetInformationFile", pfn);
    return pfn;
}

}  // namespace

OwnFileHold HoldOwnFileForRemoval(const char* pszPath, HANDLE* phHeld)
{
    *phHeld = INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION identity;
    if (!IsWindowsNT() || SetInformationFile() == nullptr || !IdentityOf(pszPath, &identity))
        return kNoHoldOnThisFile;
    CloseOwnHandlesOf(identity);
    HANDLE hHeld = ::CreateFileA(pszPath, kHoldAccess, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hHeld != INVALID_HANDLE_VALUE) {
        *phHeld = hHeld;
        return kOwnFileHeld;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? kOwnFileInUse : kNoHoldOnThisFile;
}

bool StartWithHeldFile(HANDLE hHeld, char* pszCommandLine, const char* pszDirectory)
{
    // NT 3.51 on; looked up, so that the plug-in still loads on Windows 95.
    BOOL(WINAPI * pfnSetHandleInformation)(HANDLE, DWORD, DWORD) = nullptr;
    bool bStarted = false;
    if (AfxGetProc(::GetModuleHandleA("kernel32.dll"), "SetHandleInformation", pfnSetHandleInformation) &&
        pfnSetHandleInformation(hHeld, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (::CreateProcessA(nullptr, pszCommandLine, nullptr, nullptr, TRUE, 0, nullptr, pszDirectory,
                             &startup, &process)) {
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
            bStarted = true;
        }
    }
    ::CloseHandle(hHeld);
    return bStarted;
}

HeldFileRemoval RemoveHeldFile(HANDLE hHeld, const char* pszPath)
{
    NtSetInformationFileFn pfnSetInformationFile = SetInformationFile();
    BY_HANDLE_FILE_INFORMATION held;
    BY_HANDLE_FILE_INFORMATION named;
    if (pfnSetInformationFile == nullptr || ::GetFileType(hHeld) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(hHeld, &held) || !IdentityOf(pszPath, &named) || !SameFile(held, named))
        return kNotTheHeldFile;
    IoStatusBlock io = {};
    if ((held.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        FileBasicInformation basic = {};
        // 0 would leave the attributes as they are.
        basic.fileAttributes = held.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
        if (basic.fileAttributes == 0)
            basic.fileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (pfnSetInformationFile(hHeld, &io, &basic, sizeof basic, kFileBasicInformation) != kStatusSuccess)
            return kNotTheHeldFile;
    }
    FileDispositionInformation disposition = {TRUE};
    const LONG status =
        pfnSetInformationFile(hHeld, &io, &disposition, sizeof disposition, kFileDispositionInformation);
    if (status == kStatusCannotDelete)
        return kHeldFileStillInUse;
    if (status != kStatusSuccess)
        return kNotTheHeldFile;
    ::CloseHandle(hHeld);
    return kHeldFileRemoved;
}
