// Tells which system icon a message box shows, by its pixels: the icon handle of another
// process cannot be read under Wine. Each candidate icon is drawn on the box's own
// background colour at the icon control's size and compared with the screen.
#pragma once

#include "CWindow.h"

#include <iosfwd>

namespace testkit {

enum class CMessageIcon { None, Hand, Exclamation, Asterisk, Question, Unknown };

class CIconMatcher {
public:
    // The icon control of a Wine message box (20 on Windows).
    static constexpr int kMessageBoxIconId = 1088;

    // None when the control shows only its background (or is hidden), Unknown when it shows
    // something that is none of the four.
    static CMessageIcon Identify(const CWindow& iconControl);
    static CMessageIcon OfMessageBox(const CWindow& messageBox);
};

const char* IconName(CMessageIcon icon);
std::ostream& operator<<(std::ostream& os, CMessageIcon icon);

}  // namespace testkit
