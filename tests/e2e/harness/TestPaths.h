// Where the end-to-end tests find the product and keep their own files, all in Windows form
// (Wine shows the Unix root as drive Z:).
#pragma once

#include <string>

namespace e2e {

class CTestPaths {
public:
    // The product tree's build folder: app\INSTALL.EXE and the demo disc in disc\.
    static std::string ProductBin();
    static std::string Disc();
    static std::string Launcher();
    // The folder under the test tree's build folder that holds one folder per test case and
    // the screenshots.
    static std::string WorkDir();
    static std::string CasesDir();
    static std::string ScreenshotDir();
    // The folder of the running test program; the fixture programs lie beside it.
    static std::string ProgramDir();
    static std::string Fixture();

    static std::string Join(const std::string& folder, const std::string& name);
};

}  // namespace e2e
