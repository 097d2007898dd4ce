// Environment blocks for CreateProcess.
#include "CEnvironment.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace testkit {

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

}  // namespace

CEnvironment CEnvironment::Current()
{
    CEnvironment env;
    char* pBlock = GetEnvironmentStringsA();
    for (const char* p = pBlock; p && *p; p += lstrlenA(p) + 1) {
        // Entries like "=Z:=Z:\dir" begin with '=': their name runs to the second '='.
        const char* pEquals = strchr(p + 1, '=');
        if (pEquals == NULL)
            continue;
        env.m_vars.emplace_back(std::string(p, pEquals), std::string(pEquals + 1));
    }
    FreeEnvironmentStringsA(pBlock);
    return env;
}

std::vector<std::pair<std::string, std::string>>::iterator CEnvironment::Find(
    const std::string& name)
{
    return std::find_if(m_vars.begin(), m_vars.end(),
                        [&](const auto& var) { return SameName(var.first, name); });
}

void CEnvironment::Set(const std::string& name, const std::string& value)
{
    auto it = Find(name);
    if (it != m_vars.end())
        it->second = value;
    else
        m_vars.emplace_back(name, value);
}

void CEnvironment::Unset(const std::string& name)
{
    auto it = Find(name);
    if (it != m_vars.end())
        m_vars.erase(it);
}

std::optional<std::string> CEnvironment::Get(const std::string& name) const
{
    for (const auto& var : m_vars)
        if (SameName(var.first, name))
            return var.second;
    return std::nullopt;
}

std::string CEnvironment::Block() const
{
    auto vars = m_vars;
    std::stable_sort(vars.begin(), vars.end(), [](const auto& a, const auto& b) {
        return lstrcmpiA(a.first.c_str(), b.first.c_str()) < 0;
    });
    std::string block;
    for (const auto& var : vars) {
        block += var.first + "=" + var.second;
        block += '\0';
    }
    block += '\0';
    if (vars.empty())
        block += '\0';
    return block;
}

}  // namespace testkit
