// Shortcuts read through IShellLinkA and IPersistFile.
#include "CShortcut.h"

#include <windows.h>
#include <shlobj.h>

namespace testkit {

namespace {

// COM for the calling thread for as long as the object lives (an apartment the thread already
// has counts as well).
class CComScope {
public:
    CComScope() : m_hr(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)) {}
    ~CComScope()
    {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;
    bool Ready() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_hr;
};

// The shell's link object loaded from path; null when it cannot be.
IShellLinkA* LoadLink(const std::string& path)
{
    IShellLinkA* pLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&pLink))))
        return nullptr;
    IPersistFile* pFile = nullptr;
    HRESULT hr = pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile));
    if (SUCCEEDED(hr)) {
        wchar_t wszPath[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wszPath, MAX_PATH) == 0)
            hr = E_FAIL;
        else
            hr = pFile->Load(wszPath, STGM_READ);
        pFile->Release();
    }
    if (FAILED(hr)) {
        pLink->Release();
        return nullptr;
    }
    return pLink;
}

}  // namespace

std::optional<CShortcut> CShortcut::Read(const std::string& path)
{
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    CComScope com;
    if (!com.Ready())
        return std::nullopt;
    IShellLinkA* pLink = LoadLink(path);
    if (pLink == nullptr)
        return std::nullopt;
    // The link's fields as stored: no search for a target that has moved.
    char szTarget[MAX_PATH] = "", szFolder[MAX_PATH] = "", szArguments[INFOTIPSIZE] = "";
    char szIcon[MAX_PATH] = "";
    int nIcon = 0;
    bool bRead = SUCCEEDED(pLink->GetPath(szTarget, MAX_PATH, NULL, SLGP_RAWPATH))
        && SUCCEEDED(pLink->GetArguments(szArguments, INFOTIPSIZE))
        && SUCCEEDED(pLink->GetWorkingDirectory(szFolder, MAX_PATH))
        && SUCCEEDED(pLink->GetIconLocation(szIcon, MAX_PATH, &nIcon));
    pLink->Release();
    if (!bRead)
        return std::nullopt;
    return CShortcut{szTarget, szArguments, szFolder, szIcon, nIcon};
}

std::string CommonProgramsFolder()
{
    char szFolder[MAX_PATH];
    if (FAILED(SHGetFolderPathA(NULL, CSIDL_COMMON_PROGRAMS, NULL, SHGFP_TYPE_CURRENT, szFolder)))
        return std::string();
    return szFolder;
}

}  // namespace testkit
