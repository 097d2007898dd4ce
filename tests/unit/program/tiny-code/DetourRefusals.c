/* Code whose CMOVcc the detour of CMOVcc must refuse to move (check-detour-refusals.sh),
   one case per build, chosen by CASE. In each the CMOVcc is a jump's target, so that the
   group to move can only start there and grow forward.
     1  a position probe: the call after the CMOVcc pushes its own return address, which
        the pop takes; moved into a detour, the probe would find the detour.
     2  a return after the CMOVcc, and after that code that only an address computed at run
        time reaches (its table holds the address 10 bytes before it). */
#include <windows.h>

int Probe(int a, int b);
#if CASE == 1
__asm__(".text\n_Probe:\n"
        "  movl 4(%esp), %eax\n  movl 8(%esp), %ecx\n  cmpl %ecx, %eax\n  jmp 1f\n"
        "1:\n  cmovl %ecx, %eax\n  call 2f\n"
        "2:\n  popl %edx\n  subl $2b, %edx\n  addl %edx, %eax\n  ret\n");
#else
__asm__(".text\n_Probe:\n"
        "  movl 4(%esp), %eax\n  movl 8(%esp), %ecx\n  cmpl %ecx, %eax\n  jmp 1f\n"
        "1:\n  cmovl %ecx, %eax\n  ret\n"
        "3:\n  movl $3, %eax\n  ret\n"
        ".data\n_computed: .long 3b - 10\n.text\n");
#endif

void ProbeStart(void)
{
    const char* line = GetCommandLineA();
    ExitProcess((UINT)Probe(line[0], line[1]));
}
