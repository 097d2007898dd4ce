// CRegKey: an open registry key, closed when the object goes.
#pragma once
#include "afx/COwned.h"

namespace afx_release {
inline void RegKey(HKEY h) { ::RegCloseKey(h); }
}  // namespace afx_release

using CRegKey = COwned<HKEY, &afx_release::RegKey>;
