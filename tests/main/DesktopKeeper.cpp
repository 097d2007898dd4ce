// Keeps the test prefix's desktop in use for a whole test run, with no window anyone sees.
//
// Wine ends the desktop's explorer about a second after the last program on that desktop
// has ended. The next program that needs the desktop starts a new explorer, which inherits
// that program's output: for a test, the pipe ctest reads, so ctest waits on that test
// (after it has passed) until explorer ends, long after its time-out. scripts/test.sh starts
// this program before the first test; the Wine server ends it with the run.
//
// It prints "ready" once it is a user of the desktop (it holds a window there: a
// message-only one, which no window search or broadcast reaches), then handles messages.
#include <windows.h>
#include <stdio.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "desktop keeper", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, nullptr, nullptr);
    if (hWnd == nullptr) {
        printf("desktop-keeper: no window (error %lu)\n", ::GetLastError());
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessageA(&msg);
    return 0;
}
