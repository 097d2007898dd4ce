// The rights of the game's folders: made so that only administrators (and the system) may
// change what lies in them, users may read and run it, and nothing comes from the folder
// above (the root of C: lets every signed-in user change what is made below it).
#pragma once
#include <windows.h>

// The descriptor a game's folder gets, in the system's text form: owner Administrators;
// SYSTEM and Administrators full control, Users read and execute, each passed on to every
// file and folder inside; protected from what the folder above passes on. Numeric SIDs
// only (BA, SY, BU), so that no localised account name is looked up.
extern const char kGameFolderRights[];

// The calls the rights need; the plug-in passes the system's, a test its own.
struct FolderSystem {
    // TRUE when the folder (made or to be made) can keep rights: Windows NT with its
    // security functions, on a volume whose file system keeps access lists (not FAT).
    BOOL (*pfnKeepsRights)(const char* pszFolder);
    // The descriptor of a text as kGameFolderRights; free it with pfnFreeDescriptor.
    BOOL (*pfnToDescriptor)(const char* pszText, PSECURITY_DESCRIPTOR* ppDescriptor);
    void (*pfnFreeDescriptor)(PSECURITY_DESCRIPTOR pDescriptor);
    BOOL (*pfnCreateDirectory)(const char* pszFolder, SECURITY_ATTRIBUTES* pAttributes);
    // Gives an existing folder the descriptor's owner and protected access list, passing
    // its inheritable entries on to what is inside.
    BOOL (*pfnSetRights)(const char* pszFolder, PSECURITY_DESCRIPTOR pDescriptor);
};

enum FolderRightsResult {
    kWithRights,      // the folder has kGameFolderRights
    kWithoutRights,   // there are no rights to give there (Windows 95 to ME, FAT)
    kRightsFailed,    // nothing made or changed
};

// Makes the folder; where rights are kept, with kGameFolderRights from its first moment
// (given to the call that makes it), so that it is never open to users' changes.
FolderRightsResult MakeGameFolder(const char* pszFolder, const FolderSystem& system);

// Gives a folder that is there already kGameFolderRights, where rights are kept.
FolderRightsResult SetGameFolderRights(const char* pszFolder, const FolderSystem& system);
