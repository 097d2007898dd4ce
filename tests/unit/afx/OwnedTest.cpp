// COwned, the owning wrappers' one shape: each handle is released exactly once, by whichever
// object holds it last, and never by one that gave it up.
#include "afx/COwned.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

std::string g_released;

void Release(const char* pszName)
{
    g_released += pszName;
}

using COwnedName = COwned<const char*, &Release>;

TEST(Owned, EachHandleIsReleasedOnceByItsLastHolder)
{
    g_released.clear();
    {
        COwnedName a("a");
        COwnedName b(std::move(a));
        EXPECT_EQ(nullptr, static_cast<const char*>(a));
        COwnedName c("c");
        c = std::move(b);  // c gives up "c" and takes "a"
        EXPECT_EQ("c", g_released);
        c = std::move(c);
        EXPECT_STREQ("a", c);
        c.Attach("d");
        EXPECT_EQ("ca", g_released);
        COwnedName e("e");
        EXPECT_STREQ("e", e.Detach());
    }
    EXPECT_EQ("cad", g_released) << "\"e\" was given up, so it is not released";
}

}  // namespace
