// What start-logger.exe wrote: the tests that start it read its log through this.
#pragma once
#include <string>

// The first line that start-logger.exe wrote to path, once it is there (empty after 30 s).
std::string WaitForStartedLine(const std::string& path);
