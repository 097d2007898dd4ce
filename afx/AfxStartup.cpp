// The entry point of the programs that Windows starts from the disc, in place of the C
// runtime's start-up code: those programs are linked without any C runtime DLL
// (target_link_without_c_runtime in toolchain/ProductOptions.cmake), because the first Windows 95
// releases have none, so that they import only from kernel32, user32, gdi32 and advapi32.
//
// It does what the runtime's start-up did for them: runs the static constructors (the
// first of them registers the unwind tables, from crtend.o, which the link puts last),
// calls WinMain with the command line after the program's name and the show state the
// starter asked for, then runs the exit functions (atexit: destructors of static
// objects and the unwind tables' release) and ends the process with WinMain's answer.
// The process ends without them (TerminateProcess, abort) where the program says so.
//
// Built without whole-program optimisation (afx/CMakeLists.txt): the linker's entry
// symbol and the compiler's calls of atexit must find this object as it is.
#include <stdlib.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

extern "C" {

typedef void (*AfxExitFunction)();

// The linker script's constructor table: -1, the functions, 0. Its destructor table stays
// empty (static destructors are registered with atexit; toolchain/without-c-runtime.ld refuses
// a link that fills it), and so do the C runtime's tables (.CRT$X*), TLS callbacks among them.
extern AfxExitFunction __CTOR_LIST__[];
// The program's own module, placed by the linker at the image base.
extern IMAGE_DOS_HEADER __ImageBase;

int atexit(AfxExitFunction pfn);
void AfxStartup();

}  // extern "C"

namespace {

// The exit functions, last registered first; each node from the process heap.
struct CExitNode {
    CExitNode* pNext;
    AfxExitFunction pfn;
};
CExitNode* s_pExitFunctions = nullptr;

// The constructors from last to first: the table is filled in link order, the highest
// priority (crtend.o's registration of the unwind tables) sorted to the end.
void RunConstructorTable()
{
    size_t n = 0;
    while (__CTOR_LIST__[n + 1] != nullptr)
        ++n;
    for (size_t i = n; i >= 1; --i)
        __CTOR_LIST__[i]();
}

void RunExitFunctions()
{
    while (CExitNode* pNode = s_pExitFunctions) {
        s_pExitFunctions = pNode->pNext;
        AfxExitFunction pfn = pNode->pfn;
        HeapFree(GetProcessHeap(), 0, pNode);
        pfn();
    }
}

// The command line after the program's name: the name ends at the first blank or control
// character outside double quotes; the blanks after it are skipped.
LPSTR ArgumentsOf(LPSTR pszCommandLine)
{
    char* p = pszCommandLine;
    bool bQuoted = false;
    while (static_cast<unsigned char>(*p) > ' ' || (*p != '\0' && bQuoted)) {
        if (*p == '"')
            bQuoted = !bQuoted;
        ++p;
    }
    while (*p != '\0' && static_cast<unsigned char>(*p) <= ' ')
        ++p;
    return p;
}

}  // namespace

// 0 on success, as the C function; an exit function that cannot be kept is not run.
int atexit(AfxExitFunction pfn)
{
    CExitNode* pNode = static_cast<CExitNode*>(HeapAlloc(GetProcessHeap(), 0, sizeof(CExitNode)));
    if (pNode == nullptr)
        return -1;
    pNode->pfn = pfn;
    pNode->pNext = s_pExitFunctions;
    s_pExitFunctions = pNode;
    return 0;
}

void AfxStartup()
{
    // The floating-point unit as the C runtime leaves it: default control word, all
    // exceptions masked.
    __asm__ __volatile__("fninit");
    RunConstructorTable();

    STARTUPINFOA si;
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    int nCmdShow = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;
    int nExitCode = WinMain(reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr,
                            ArgumentsOf(GetCommandLineA()), nCmdShow);
    RunExitFunctions();
    ExitProcess(static_cast<UINT>(nExitCode));
}

// What runs when an exception leaves the program uncaught (the class library's memory
// exception out of a dialog's start, say): end at once, through abort. Defined here, in
// the object every such program links, because the C++ runtime's own handler of this name
// prints the exception's demangled type to the C runtime's error stream and drags the whole
// demangler (some 40 KB) into the program for that.
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    abort();
}
}  // namespace __gnu_cxx
