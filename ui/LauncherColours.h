// The colours of the launcher's dialogs and message boxes.
#pragma once

// Black with white text, or, while the user has high contrast on, the system's window and
// window-text colours. Set at start-up and again whenever the system's colours change.
void SetLauncherColours();
