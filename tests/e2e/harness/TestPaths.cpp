// Paths of the end-to-end tests; the build gives the two roots as compile definitions.
#include "TestPaths.h"

#include <windows.h>

#ifndef E2E_PRODUCT_BIN
#error "E2E_PRODUCT_BIN (the product build folder in Windows form) must be defined"
#endif
#ifndef E2E_WORK_DIR
#error "E2E_WORK_DIR (the tests' own folder in Windows form) must be defined"
#endif

namespace e2e {

std::string CTestPaths::ProductBin()
{
    return E2E_PRODUCT_BIN;
}

std::string CTestPaths::Disc()
{
    return Join(ProductBin(), "disc");
}

std::string CTestPaths::Launcher()
{
    return Join(Join(ProductBin(), "app"), "INSTALL.EXE");
}

std::string CTestPaths::WorkDir()
{
    return E2E_WORK_DIR;
}

std::string CTestPaths::CasesDir()
{
    return Join(WorkDir(), "cases");
}

std::string CTestPaths::ScreenshotDir()
{
    return Join(WorkDir(), "screenshots");
}

std::string CTestPaths::ProgramDir()
{
    char szPath[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string path(szPath, cch < MAX_PATH ? cch : 0);
    return path.substr(0, path.find_last_of('\\'));
}

std::string CTestPaths::Fixture()
{
    return Join(ProgramDir(), "e2e-fixture.exe");
}

std::string CTestPaths::Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '\\')
        return folder + name;
    return folder + "\\" + name;
}

}  // namespace e2e
