/* A tiny program for the rules of the instruction audit (check-instructions.py): built for
   the 486 it holds nothing a 486 lacks; built for a later processor, or with one of its
   instructions written out, the audit must name what the 486 lacks. No C runtime (whose
   start-up files are built for the Pentium Pro): its own entry point and kernel32 only. The
   inputs come from the command line, so that the compiler works nothing out. */
#include <windows.h>

/* A choice between two values, and a comparison of doubles: CMOVcc and FCOMI from the
   Pentium Pro on, a branch and FNSTSW on a 486. */
__attribute__((noinline)) static int Pick(int a, int b, int c) { return a < b ? c : b; }
static int Less(double x, double y) { return x < y; }

#ifdef WITH_CPUID
/* CPUID, which a 486 lacks. With CPUID_TESTED it runs only where EFLAGS.ID (bit 21) can be
   toggled, as in a program that also runs on a 486, whose flags keep that bit as it is. */
__attribute__((noinline)) static unsigned Vendor(void)
{
    unsigned eax = 0, ebx;
#ifdef CPUID_TESTED
    unsigned before, after;
    __asm__ volatile("pushfl; popl %0; movl %0, %1; xorl $0x200000, %1; pushl %1; popfl;"
                     "pushfl; popl %1; pushl %0; popfl"
                     : "=&r"(before), "=&r"(after));
    if (((before ^ after) & 0x200000) == 0)
        return 0;
#endif
    __asm__ volatile("cpuid" : "+a"(eax), "=b"(ebx) : : "ecx", "edx");
    return ebx;
}
#endif

void TinyStart(void)
{
    const char* line = GetCommandLineA();
    int a = line[0], b = line[1], c = line[2];
    int n = Pick(a, b, c) + Less(a * 0.5, b * 0.25);
#ifdef WITH_CPUID
    n += (int)Vendor();
#endif
#ifdef WITH_RDTSC
    unsigned lo, hi;
    __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
    n += (int)(lo ^ hi);
#endif
    if (n == 100)
        __builtin_trap(); /* UD2: meant to fault, on every processor alike */
    ExitProcess(n);
}
