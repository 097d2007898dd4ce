// A running launcher made to meet what Windows Vista to 11 answer a standard user, which Wine
// cannot show: its registry creations are refused, and a program that asks for elevation
// cannot be created but only started through the shell (see tests/e2e/uac/UacAnswers.cpp).
#pragma once

#include "CProcess.h"

#include <gtest/gtest.h>

namespace e2e {

// Loads uac-answers.dll into the launcher; from then on its own calls answer so. With
// NORVALY_E2E_SHELL=decline in the launcher's environment, the user also declines the
// consent prompt, and the event kShellAskedEvent is set once the shell has been asked.
::testing::AssertionResult AnswerAsStandardUser(const testkit::CProcess& launcher);

// Loads pszDll, which lies beside the test program, into the launcher; it fails when the
// DLL refuses to load (it found nothing to change).
::testing::AssertionResult LoadIntoLauncher(const testkit::CProcess& launcher, const char* pszDll);

inline constexpr char kShellAskedEvent[] = "NorvalyE2eShellAsked";

}  // namespace e2e
