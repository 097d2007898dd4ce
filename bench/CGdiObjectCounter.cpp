// GDI objects of a process: GetGuiResources, or Wine's per-process handle table.
#include "bench/CGdiObjectCounter.h"

#include <vector>

namespace bench {

namespace {

// Wine's GDI_HANDLE_ENTRY: Object (8 bytes), Owner (4), Unique (2: the low byte's top bit
// marks a stock object), Type (1: 0 for a free entry), Flags (1), UserPointer (8).
const SIZE_T kEntrySize = 24;
const SIZE_T kUniqueOffset = 12;
const SIZE_T kTypeOffset = 14;
const BYTE kStockFlag = 0x80;
const SIZE_T kEntryCount = 0x10000;
// PEB field of a 32-bit process.
const SIZE_T kPebGdiSharedHandleTable = 0x94;

struct CBasicInformation {
    LONG nExitStatus;
    BYTE* pPebBaseAddress;
    ULONG_PTR nAffinityMask;
    LONG nBasePriority;
    ULONG_PTR nUniqueProcessId;
    ULONG_PTR nParentProcessId;
};
typedef LONG(WINAPI* QueryProcessFunction)(HANDLE, ULONG, PVOID, ULONG, PULONG);
const ULONG kProcessBasicInformation = 0;

BYTE* PebOf(HANDLE hProcess)
{
    static const QueryProcessFunction s_pfnQuery = [] {
        HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
        FARPROC pfn = hNtdll ? GetProcAddress(hNtdll, "NtQueryInformationProcess") : nullptr;
        return reinterpret_cast<QueryProcessFunction>(reinterpret_cast<void*>(pfn));
    }();
    CBasicInformation info = {};
    ULONG cb = 0;
    if (s_pfnQuery == nullptr
        || s_pfnQuery(hProcess, kProcessBasicInformation, &info, sizeof info, &cb) != 0)
        return nullptr;
    return info.pPebBaseAddress;
}

int CountInHandleTable(HANDLE hProcess)
{
    BYTE* pPeb = PebOf(hProcess);
    BYTE* pTable = nullptr;
    SIZE_T cbRead = 0;
    if (pPeb == nullptr
        || !ReadProcessMemory(hProcess, pPeb + kPebGdiSharedHandleTable, &pTable, sizeof pTable, &cbRead)
        || cbRead != sizeof pTable || pTable == nullptr)
        return -1;
    // The table is 1.5 MB; read it in pieces so a large buffer is not needed twice over.
    const SIZE_T kChunkEntries = 4096;
    std::vector<BYTE> chunk(kChunkEntries * kEntrySize);
    int nCount = 0;
    for (SIZE_T nFirst = 0; nFirst < kEntryCount; nFirst += kChunkEntries) {
        if (!ReadProcessMemory(hProcess, pTable + nFirst * kEntrySize, chunk.data(), chunk.size(), &cbRead)
            || cbRead != chunk.size())
            return -1;
        for (SIZE_T i = 0; i < kChunkEntries; ++i) {
            const BYTE* pEntry = &chunk[i * kEntrySize];
            if (pEntry[kTypeOffset] != 0 && (pEntry[kUniqueOffset] & kStockFlag) == 0)
                ++nCount;
        }
    }
    return nCount;
}

}  // namespace

CGdiObjectCounter::CGdiObjectCounter()
{
    HANDLE hSelf = GetCurrentProcess();
    // The first GDI call of a process makes objects of its own; not those.
    DeleteObject(CreateSolidBrush(RGB(1, 2, 3)));
    for (Way way : {wayGuiResources, wayHandleTable}) {
        int nBefore = CountWith(way, hSelf);
        HBRUSH hBrush = CreateSolidBrush(RGB(1, 2, 3));
        int nWith = CountWith(way, hSelf);
        DeleteObject(hBrush);
        int nAfter = CountWith(way, hSelf);
        if (nBefore >= 0 && nWith == nBefore + 1 && nAfter == nBefore) {
            m_way = way;
            return;
        }
    }
}

int CGdiObjectCounter::CountWith(Way way, HANDLE hProcess) const
{
    switch (way) {
    case wayGuiResources: {
        DWORD n = GetGuiResources(hProcess, GR_GDIOBJECTS);
        return n != 0 ? static_cast<int>(n) : -1;
    }
    case wayHandleTable:
        return CountInHandleTable(hProcess);
    default:
        return -1;
    }
}

int CGdiObjectCounter::Count(HANDLE hProcess) const
{
    return CountWith(m_way, hProcess);
}

const char* CGdiObjectCounter::Method() const
{
    switch (m_way) {
    case wayGuiResources:
        return "GetGuiResources(GR_GDIOBJECTS)";
    case wayHandleTable:
        return "the process's GDI handle table (GetGuiResources is not implemented here)";
    default:
        return "none (cannot be counted here)";
    }
}

}  // namespace bench
