// A stand-in launcher for the elevation tests: it makes the install or the uninstall request
// and hands it to the overlay launch with a process-creation step that answers as Windows
// does for a program that asks for elevation (ERROR_ELEVATION_REQUIRED), so the real shell
// of this system starts the program. Ends with 0 when the launch took over, else 3.
//
//   launch-probe.exe install
//   launch-probe.exe uninstall <"Uninstall" value>
#include "install/OverlayLaunch.h"
#include <string.h>

namespace {

BOOL WINAPI CreateProcessAskingForElevation(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES,
                                            LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                                            LPSTARTUPINFOA, LPPROCESS_INFORMATION)
{
    ::SetLastError(kErrorElevationRequired);
    return FALSE;
}

}  // namespace

int main(int argc, char** argv)
{
    CLaunchRequest request;
    if (argc == 2 && strcmp(argv[1], "install") == 0)
        request = MakeInstallRequest();
    else if (argc != 3 || strcmp(argv[1], "uninstall") != 0 || !MakeUninstallRequest(argv[2], request))
        return 2;
    // The shell's prompt needs an owner, as the launcher's dialog is.
    HWND hWndOwner = ::CreateWindowExA(0, "STATIC", "launch-probe", WS_POPUP, 0, 0, 10, 10,
                                       nullptr, nullptr, nullptr, nullptr);
    const ProcessStarter starter = { &CreateProcessAskingForElevation,
                                     kSystemStarter.pfnShellExecuteEx };
    OverlayLaunch(request, hWndOwner, starter);
    return 3;
}
