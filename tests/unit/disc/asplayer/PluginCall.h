// The plug-in DLL called as NSIS calls it: NSIS's stack of strings (blocks of GlobalAlloc),
// and a call of one of its functions with its arguments.
#pragma once
#include <gtest/gtest.h>
#include <nsis/pluginapi.h>
#include <windows.h>
#include <initializer_list>
#include <iterator>
#include <string>

namespace plugin_call {

const int kStringSize = 1024;
using PluginFunction = void(__cdecl*)(HWND, int, char*, stack_t**, void*);

inline void Push(stack_t** ppTop, const std::string& text)
{
    stack_t* pEntry = static_cast<stack_t*>(::GlobalAlloc(GPTR, sizeof(stack_t) + kStringSize));
    ::lstrcpynA(pEntry->text, text.c_str(), kStringSize);
    pEntry->next = *ppTop;
    *ppTop = pEntry;
}

inline std::string Pop(stack_t** ppTop)
{
    stack_t* pEntry = *ppTop;
    if (pEntry == nullptr)
        return "(empty stack)";
    std::string text = pEntry->text;
    *ppTop = pEntry->next;
    ::GlobalFree(pEntry);
    return text;
}

// pszFunction of the plug-in pszDll, called with these arguments (the first popped first)
// above a string of the caller's: its answer, and the check that it took its arguments and
// nothing else.
inline std::string CallPlugin(const char* pszDll, const char* pszFunction,
                              std::initializer_list<std::string> arguments)
{
    HMODULE hPlugin = ::LoadLibraryA(pszDll);
    if (hPlugin == nullptr)
        return "(no plug-in)";
    PluginFunction pfn = reinterpret_cast<PluginFunction>(reinterpret_cast<void*>(::GetProcAddress(hPlugin, pszFunction)));
    std::string answer = "(no function)";
    if (pfn != nullptr) {
        char szVariables[kStringSize * 25] = {};
        stack_t* pTop = nullptr;
        Push(&pTop, "below");
        for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it)
            Push(&pTop, *it);
        pfn(nullptr, kStringSize, szVariables, &pTop, nullptr);
        answer = Pop(&pTop);
        EXPECT_EQ("below", Pop(&pTop)) << pszFunction << " took other than its arguments";
        EXPECT_EQ(nullptr, pTop);
    }
    ::FreeLibrary(hPlugin);
    return answer;
}

}  // namespace plugin_call
