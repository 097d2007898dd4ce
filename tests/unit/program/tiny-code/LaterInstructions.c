/* One instruction of each of the kinds that processors after the 486 brought, for the audit
   to name every one, also those whose processor it does not know. None of them ever runs:
   the entry point calls them only when the command line is missing, which it never is (the
   call keeps the linker from dropping them). */
#include <windows.h>

void LaterInstructions(void);
__asm__(".text\n"
        "_LaterInstructions:\n"
        "endbr32\n"
        "fisttpl (%eax)\n"
        "rdtscp\n"
        "xgetbv\n"
        "xsave (%eax)\n"
        "syscall\n"
        "monitor\n"
        "mwait\n"
        "rdpid %eax\n"
        "bndmk (%eax), %bnd0\n"
        "bndcl (%eax), %bnd0\n"
        "bndmov %bnd0, %bnd1\n"
        "vpaddd %zmm1, %zmm2, %zmm3\n"
        "kmovw %k1, %k2\n"
        "nopl (%eax)\n"
        "sfence\n"
        "cmovne %ecx, %eax\n"
        "popcnt %ecx, %eax\n"
        "lzcnt %ecx, %eax\n"
        "ret\n");

void LaterStart(void)
{
    if (GetCommandLineA() == NULL)
        LaterInstructions();
    ExitProcess(0);
}
