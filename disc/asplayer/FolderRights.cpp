// The rights of the game's folders, decided apart from the system's calls.
#include "disc/asplayer/FolderRights.h"

const char kGameFolderRights[] =
    "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

namespace {

// The descriptor of kGameFolderRights for as long as it lives; null when it cannot be made.
class CRightsDescriptor {
public:
    explicit CRightsDescriptor(const FolderSystem& system) : m_system(system)
    {
        if (!m_system.pfnToDescriptor(kGameFolderRights, &m_pDescriptor))
            m_pDescriptor = nullptr;
    }
    CRightsDescriptor(const CRightsDescriptor&) = delete;
    CRightsDescriptor& operator=(const CRightsDescriptor&) = delete;
    ~CRightsDescriptor()
    {
        if (m_pDescriptor != nullptr)
            m_system.pfnFreeDescriptor(m_pDescriptor);
    }
    PSECURITY_DESCRIPTOR Get() const { return m_pDescriptor; }

private:
    const FolderSystem& m_system;
    PSECURITY_DESCRIPTOR m_pDescriptor = nullptr;
};

}  // namespace

FolderRightsResult MakeGameFolder(const char* pszFolder, const FolderSystem& system)
{
    if (!system.pfnKeepsRights(pszFolder))
        return system.pfnCreateDirectory(pszFolder, nullptr) ? kWithoutRights : kRightsFailed;
    // Where rights are kept, a folder without them is not made at all: it would be open to
    // every user until they were set.
    CRightsDescriptor descriptor(system);
    if (descriptor.Get() == nullptr)
        return kRightsFailed;
    SECURITY_ATTRIBUTES attributes = { sizeof attributes, descriptor.Get(), FALSE };
    return system.pfnCreateDirectory(pszFolder, &attributes) ? kWithRights : kRightsFailed;
}

FolderRightsResult SetGameFolderRights(const char* pszFolder, const FolderSystem& system)
{
    if (!system.pfnKeepsRights(pszFolder))
        return kWithoutRights;
    CRightsDescriptor descriptor(system);
    if (descriptor.Get() == nullptr)
        return kRightsFailed;
    return system.pfnSetRights(pszFolder, descriptor.Get()) ? kWithRights : kRightsFailed;
}
