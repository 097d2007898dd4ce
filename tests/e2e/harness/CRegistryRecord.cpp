// Registry set-up and checks for the installation record.
#include "CRegistryRecord.h"

#include <cstdio>
#include <vector>

namespace e2e {

namespace {

// RegDeleteKey removes only keys without subkeys, so the tree goes deepest first.
LONG DeleteKeyTree(HKEY hParent, const std::string& name)
{
    HKEY hKey;
    LONG lResult = RegOpenKeyExA(hParent, name.c_str(), 0, KEY_READ | KEY_WRITE, &hKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    // The names are collected before anything is deleted, because deleting a subkey during the
    // enumeration would shift the indexes of those after it.
    std::vector<std::string> subkeys;
    char szName[256];
    for (DWORD i = 0;; ++i) {
        // Set again on each pass: the call takes the buffer size in cch and gives back the name's
        // length without its zero.
        DWORD cch = sizeof szName;
        if (RegEnumKeyExA(hKey, i, szName, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(szName, cch);
    }
    // Results are not checked here: a subkey that stays makes the RegDeleteKeyA below fail, and
    // that error reaches the caller.
    for (const std::string& subkey : subkeys)
        DeleteKeyTree(hKey, subkey);
    RegCloseKey(hKey);
    return RegDeleteKeyA(hParent, name.c_str());
}

// Holds the record's key open for the length of a scope, created with its missing parents or just
// opened. It converts to HKEY for the registry calls; NULL means the key could not be had, which
// each caller tests first.
class CKey {
public:
    CKey(bool bCreate, REGSAM access)
    {
        LONG lResult = bCreate
            ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, CRegistryRecord::kKey, 0, NULL,
                              REG_OPTION_NON_VOLATILE, access, NULL, &m_hKey, NULL)
            : RegOpenKeyExA(HKEY_LOCAL_MACHINE, CRegistryRecord::kKey, 0, access, &m_hKey);
        // Makes failure recognisable to callers and keeps the destructor from closing a handle
        // that was not opened.
        if (lResult != ERROR_SUCCESS)
            m_hKey = NULL;
    }
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;
    ~CKey()
    {
        if (m_hKey != NULL)
            RegCloseKey(m_hKey);
    }
    operator HKEY() const { return m_hKey; }

private:
    HKEY m_hKey = NULL;
};

}  // namespace

bool CRegistryRecord::Clear()
{
    LONG lResult = DeleteKeyTree(HKEY_LOCAL_MACHINE, kTopKey);
    // A chain that was not there counts as cleared, so this can start a test on a fresh registry;
    // the extra look confirms the result.
    return (lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND) && !KeyExists(kTopKey);
}

bool CRegistryRecord::Create()
{
    // The temporary closes the key again at the end of the statement; the key itself stays.
    return CKey(true, KEY_READ) != NULL;
}

bool CRegistryRecord::Set(const std::string& name, DWORD type, const std::string& bytes)
{
    CKey key(true, KEY_SET_VALUE);
    // The length comes from the string object, so zeros inside bytes are written like other bytes
    // and no terminator is added.
    return key != NULL
        && RegSetValueExA(key, name.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool CRegistryRecord::SetString(const std::string& name, const std::string& text)
{
    // The added zero counts in the string's size: "abc" is stored as 4 bytes.
    return Set(name, REG_SZ, text + '\0');
}

bool CRegistryRecord::Remove(const std::string& name)
{
    CKey key(false, KEY_SET_VALUE);
    // False also when the key or the value was not there to begin with.
    return key != NULL && RegDeleteValueA(key, name.c_str()) == ERROR_SUCCESS;
}

std::optional<CRegValue> CRegistryRecord::Get(const std::string& name)
{
    CKey key(false, KEY_QUERY_VALUE);
    if (key == NULL)
        return std::nullopt;
    CRegValue value;
    DWORD cb = 0;
    // The first query, without a buffer, gives the size; the second one fetches the data.
    if (RegQueryValueExA(key, name.c_str(), NULL, &value.type, NULL, &cb) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(cb);
    if (RegQueryValueExA(key, name.c_str(), NULL, &value.type,
                         reinterpret_cast<BYTE*>(&value.bytes[0]), &cb) != ERROR_SUCCESS)
        return std::nullopt;
    // Cuts the buffer to the number of bytes the second query reported.
    value.bytes.resize(cb);
    return value;
}

std::optional<std::string> CRegistryRecord::GetString(const std::string& name)
{
    std::optional<CRegValue> value = Get(name);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return std::nullopt;
    // Without a zero in the data, find gives npos and the whole value is returned.
    return value->bytes.substr(0, value->bytes.find('\0'));
}

// A key without values gives an empty list, unlike a missing key, so the two states stay distinct
// in a before-and-after comparison.
std::optional<std::vector<std::string>> CRegistryRecord::Values()
{
    CKey key(false, KEY_QUERY_VALUE);
    if (key == NULL)
        return std::nullopt;
    std::vector<std::string> values;
    for (DWORD i = 0;; ++i) {
        char szName[256];
        BYTE abData[1024];
        DWORD cchName = sizeof szName, cbData = sizeof abData, type = REG_NONE;
        if (RegEnumValueA(key, i, szName, &cchName, NULL, &type, abData, &cbData)
            != ERROR_SUCCESS)
            break;
        // A REG_SZ value "Path" holding "C:" becomes "Path 1 433A00", with the terminating zero
        // visible.
        std::string value = std::string(szName, cchName) + " " + std::to_string(type) + " ";
        for (DWORD n = 0; n < cbData; ++n) {
            char szByte[3];
            snprintf(szByte, sizeof szByte, "%02X", abData[n]);
            value += szByte;
        }
        values.push_back(value);
    }
    return values;
}

bool CRegistryRecord::KeyExists(const std::string& key)
{
    HKEY hKey;
    // Any failure to open the key for reading counts as not existing.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

}  // namespace e2e
