// Paths of the end-to-end tests; the build gives the two roots as compile definitions.
#include "TestPaths.h"

#include "CFileSystem.h"

#include <windows.h>

#ifndef E2E_PRODUCT_BIN
#error "E2E_PRODUCT_BIN (the product build folder in Windows form) must be defined"
#endif
#ifndef E2E_WORK_DIR
#error "E2E_WORK_DIR (the tests' own folder in Windows form) must be defined"
#endif

namespace e2e {

using testkit::CFileSystem;

std::string CTestPaths::ProductBin()
{
    return E2E_PRODUCT_BIN;
}

std::string CTestPaths::Disc()
{
    return CFileSystem::Join(CFileSystem::Join(ProductBin(), "disc"), "root");
}

std::string CTestPaths::Launcher()
{
    return CFileSystem::Join(CFileSystem::Join(ProductBin(), "app"), "INSTALL.EXE");
}

std::string CTestPaths::WorkDir()
{
    // Runs side by side (the test script's matrix) each name a folder of their own.
    char szDir[MAX_PATH];
    DWORD cch = GetEnvironmentVariableA("NORVALY_E2E_WORK_DIR", szDir, MAX_PATH);
    if (cch > 0 && cch < MAX_PATH)
        return szDir;
    return E2E_WORK_DIR;
}

std::string CTestPaths::CasesDir()
{
    return CFileSystem::Join(WorkDir(), "cases");
}

std::string CTestPaths::ScreenshotDir()
{
    return CFileSystem::Join(WorkDir(), "screenshots");
}

std::string CTestPaths::Fixture()
{
    return CFileSystem::Join(CFileSystem::ProgramFolder(), "e2e-fixture.exe");
}

}  // namespace e2e
