// The installation record as the tests set it up and read it back:
// HKEY_LOCAL_MACHINE\<the disc's record key> with the values "Path" and "Uninstall".
// The tests run under the same Wine server as the launcher, so they use the registry API
// directly.
#pragma once

#include "DiscNames.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct CRegValue {
    DWORD type = REG_NONE;
    std::string bytes;
};

class CRegistryRecord {
public:
    static constexpr char kKey[] = E2E_RECORD_KEY;
    // The top of the chain, removed with everything under it.
    static constexpr char kTopKey[] = E2E_RECORD_TOP_KEY;
    static constexpr char kPath[] = "Path";
    static constexpr char kUninstall[] = "Uninstall";

    // Deletes the whole chain from kTopKey down.
    static bool Clear();
    // Creates the chain without values.
    static bool Create();
    // Writes a value of any type byte for byte, creating the chain.
    static bool Set(const std::string& name, DWORD type, const std::string& bytes);
    // A REG_SZ value with its terminating zero.
    static bool SetString(const std::string& name, const std::string& text);
    static bool Remove(const std::string& name);

    static std::optional<CRegValue> Get(const std::string& name);
    // A REG_SZ or REG_EXPAND_SZ value up to its first zero; nothing for other types.
    static std::optional<std::string> GetString(const std::string& name);
    // Every value of the record's key as "<name> <type> <bytes in hex>", in the registry's
    // order; nothing when the key is missing. For checking that the record stays as it is.
    static std::optional<std::vector<std::string>> Values();
    // Whether a key under HKEY_LOCAL_MACHINE exists (default: the record's key).
    static bool KeyExists(const std::string& key = kKey);
};

}  // namespace e2e
