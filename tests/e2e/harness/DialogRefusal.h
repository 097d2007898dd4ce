// A launcher whose dialogs cannot be made: dialog-refusal.dll's hook (tests/e2e/refusal)
// set on its main thread while it is still suspended, so that it holds from its first
// window on.
#pragma once

#include "CProcess.h"

#include <gtest/gtest.h>

namespace e2e {

class CDialogRefusal {
public:
    enum class CWhich {
        FirstDialog,  // the first dialog only: a message box after it still appears
        EveryDialog,  // message boxes included
    };

    CDialogRefusal() = default;
    CDialogRefusal(const CDialogRefusal&) = delete;
    CDialogRefusal& operator=(const CDialogRefusal&) = delete;
    // Removes the hook (once the launcher has ended it calls it no more).
    ~CDialogRefusal();

    // Sets the hook on the launcher started with CREATE_SUSPENDED, then lets it run.
    ::testing::AssertionResult SetOn(const testkit::CProcess& launcher, CWhich which);

private:
    HMODULE m_hDll = NULL;
    HHOOK m_hHook = NULL;
};

}  // namespace e2e
