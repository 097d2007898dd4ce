// A C++ program that throws through a call which a CMOVcc precedes: moved into a detour,
// the call's return address would lie where no unwind table reaches, and the throw would
// end the program instead of reaching its catch. The detour of CMOVcc must refuse it
// (check-detour-refusals.sh). The CMOVcc is a jump's target, so that the group to move
// can only start there.
#include <cstdio>

[[gnu::noinline]] void Throw()
{
    throw 7;
}

[[gnu::noinline]] int PickThenThrow(int a, int b)
{
    __asm__ volatile("cmpl %1, %0\n\tjmp 1f\n1:\n\tcmovl %1, %0\n\tcall %P2"
                     : "+b"(a) : "D"(b), "i"(Throw) : "eax", "ecx", "edx", "memory", "cc");
    return a;
}

int main(int argc, char**)
{
    try {
        return PickThenThrow(argc, 2);
    } catch (int n) {
        std::printf("caught %d\n", n);
        return 0;
    }
}
