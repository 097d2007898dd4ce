// The environment the driving program gives a program it starts: its own, with variables set
// or removed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

class CEnvironment {
public:
    // The environment of the running program itself.
    static CEnvironment Current();

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);
    std::optional<std::string> Get(const std::string& name) const;

    // The block CreateProcess takes: "NAME=value" strings, sorted by name without regard to
    // case as Windows expects, ending in an empty string.
    std::string Block() const;

private:
    std::vector<std::pair<std::string, std::string>>::iterator Find(const std::string& name);

    std::vector<std::pair<std::string, std::string>> m_vars;
};

}  // namespace testkit
