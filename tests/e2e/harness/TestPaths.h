// Where the end-to-end tests find the product and keep their own files, all in Windows form
// (Wine shows the Unix root as drive Z:).
#pragma once

#include <string>

namespace e2e {

class CTestPaths {
public:
    // The product tree's build folder: app\INSTALL.EXE and the disc's root folder in disc\root\.
    static std::string ProductBin();
    static std::string Disc();
    static std::string Launcher();
    // The folder under the test tree's build folder that holds one folder per test case and
    // the screenshots (NORVALY_E2E_WORK_DIR, when set, names another).
    static std::string WorkDir();
    static std::string CasesDir();
    static std::string ScreenshotDir();
    // The harness's own fixture program, beside the running test program.
    static std::string Fixture();
};

}  // namespace e2e
