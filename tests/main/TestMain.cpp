// The main function of every test program, in place of GoogleTest's own.
//
// GoogleTest keeps state per thread. On Windows it starts, at a thread's first trace or
// failure, a second thread that waits for the first one's end to free that state. A test
// program that ends while that second thread is still starting up now and then crashes
// inside Wine (seen with Debian's Wine 8, i386: the starting thread faults in Wine's signal
// handling as the process ends), after every test has passed. So the main thread's
// watcher is started here, before any test, and the tests begin only once it runs: every
// new thread passes this program's thread-attach callback before its own code.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Set by the first thread that starts after the program has begun to wait for it.
HANDLE s_hThreadStarted = nullptr;

void NTAPI OnThreadEvent(PVOID, DWORD dwReason, PVOID)
{
    if (dwReason == DLL_THREAD_ATTACH && s_hThreadStarted != nullptr)
        ::SetEvent(s_hThreadStarted);
}

}  // namespace

// The loader calls every entry of the program's thread-local-storage callback table (the
// .CRT$XL* sections, which the C runtime's start-up files bracket) for each thread.
extern "C" __attribute__((section(".CRT$XLY"), used))
const PIMAGE_TLS_CALLBACK g_pfnTestMainThreadCallback = &OnThreadEvent;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    s_hThreadStarted = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        // The first trace of this thread starts GoogleTest's watcher for it.
        SCOPED_TRACE("start-up");
    }
    // The deadline only keeps a start-up that never comes from hanging the test.
    if (s_hThreadStarted == nullptr || ::WaitForSingleObject(s_hThreadStarted, 30000) != WAIT_OBJECT_0)
        fprintf(stderr, "test main: GoogleTest's watcher thread did not start\n");
    return RUN_ALL_TESTS();
}
