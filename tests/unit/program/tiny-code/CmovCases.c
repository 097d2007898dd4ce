/* Every form of CMOVcc that the detour of cpu486/detour-cmov.py rewrites, each against
   the move its condition asks for: the 16 conditions on flags from comparisons of several
   pairs, register and memory sources (base, index and displacement), and 16-bit moves,
   whose upper half must stay. Built for the Pentium Pro at -O0 (the checks themselves take
   no CMOVcc: GCC makes none without optimisation), then run as built, and detoured. The exit
   code is the number of wrong moves; an invalid instruction (a CMOVcc left in a copy where
   the simulation of an old processor put UD2) ends it with 29. No C runtime: its own entry
   point and kernel32 only. */
#include <windows.h>

static const int kPairs[][2] = {
    {0, 0}, {1, 2}, {2, 1}, {-1, 1}, {1, -1}, {0x7FFFFFFF, -1}, {(int)0x80000000, 1}, {5, 5},
};

/* The condition cc (the low nibble of the opcode 0F 40+cc) on the flags EFLAGS held. */
static int Holds(unsigned flags, int cc)
{
    int cf = flags & 1, pf = (flags >> 2) & 1, zf = (flags >> 6) & 1, sf = (flags >> 7) & 1;
    int of = (flags >> 11) & 1, r;
    switch (cc >> 1) {
    case 0: r = of; break;
    case 1: r = cf; break;
    case 2: r = zf; break;
    case 3: r = cf | zf; break;
    case 4: r = sf; break;
    case 5: r = pf; break;
    case 6: r = sf != of; break;
    default: r = zf | (sf != of); break;
    }
    return r ^ (cc & 1);
}

static int g_wrong;

static void Check(unsigned flags, int cc, unsigned got, unsigned before, unsigned source, int word)
{
    unsigned want = Holds(flags, cc) ? source : before;
    if (word)
        want = (before & 0xFFFF0000u) | (want & 0xFFFF);
    if (got != want)
        g_wrong++;
}

/* One condition in three forms: from a register, from memory at base + index * 4 + 8, and
   16 bits from a register. The flags are those the comparison left (pushf after the move:
   the detour must keep them as they were). */
#define CMOV_CASE(cc, n)                                                                     \
    do {                                                                                     \
        unsigned d = 0x11112222u, f;                                                         \
        __asm__ volatile("cmpl %3, %2\n\tcmov" #cc "l %4, %0\n\tpushfl\n\tpopl %1"           \
                         : "+r"(d), "=r"(f) : "r"(x), "r"(y), "r"(source));                   \
        Check(f, n, d, 0x11112222u, source, 0);                                              \
        d = 0x33334444u;                                                                     \
        __asm__ volatile("cmpl %3, %2\n\tcmov" #cc "l 8(%4,%5,4), %0\n\tpushfl\n\tpopl %1"   \
                         : "+r"(d), "=r"(f) : "r"(x), "r"(y), "r"(table), "r"(1) : "memory"); \
        Check(f, n, d, 0x33334444u, table[3], 0);                                            \
        d = 0x55556666u;                                                                     \
        __asm__ volatile("cmpl %3, %2\n\tcmov" #cc "w %w4, %w0\n\tpushfl\n\tpopl %1"         \
                         : "+r"(d), "=r"(f) : "r"(x), "r"(y), "r"(source));                   \
        Check(f, n, d, 0x55556666u, source, 1);                                              \
    } while (0)

static LONG WINAPI Invalid(EXCEPTION_POINTERS* e)
{
    ExitProcess(e->ExceptionRecord->ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION ? 29 : 30);
    return EXCEPTION_CONTINUE_SEARCH;
}

void CmovStart(void)
{
    SetUnhandledExceptionFilter(Invalid);
    unsigned table[4] = {0xA0A0A0A0u, 0xB1B1B1B1u, 0xC2C2C2C2u, 0xD3D3D3D3u};
    unsigned source = 0x9999AAAAu;
    for (unsigned i = 0; i < sizeof kPairs / sizeof kPairs[0]; i++) {
        int x = kPairs[i][0], y = kPairs[i][1];
        CMOV_CASE(o, 0);
        CMOV_CASE(no, 1);
        CMOV_CASE(b, 2);
        CMOV_CASE(ae, 3);
        CMOV_CASE(e, 4);
        CMOV_CASE(ne, 5);
        CMOV_CASE(be, 6);
        CMOV_CASE(a, 7);
        CMOV_CASE(s, 8);
        CMOV_CASE(ns, 9);
        CMOV_CASE(p, 10);
        CMOV_CASE(np, 11);
        CMOV_CASE(l, 12);
        CMOV_CASE(ge, 13);
        CMOV_CASE(le, 14);
        CMOV_CASE(g, 15);
    }
    ExitProcess(g_wrong);
}
