// The heap raises the class library's memory exception, and exceptions go by pointer.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "afx/CException.h"
#include "RaisedException.h"

namespace {

// Larger than any free block of a 32-bit process; volatile, so the compiler cannot see it.
volatile size_t kHuge = 0xFFFFFF00;

// With libstdc++'s operator new linked instead of ours, this would be std::bad_alloc.
TEST(Heap, ExhaustionRaisesTheOneStaticMemoryException)
{
    CException* pFirst = RaisedBy<CMemoryException>([] { ::operator delete(::operator new(kHuge)); });
    ASSERT_NE(nullptr, pFirst);
    pFirst->Delete();  // leaves the static instance alone
    // The pointer escapes, so the compiler may not drop the pair of new and delete.
    static char* volatile s_pBlock;
    CException* pSecond = RaisedBy<CMemoryException>([] {
        s_pBlock = new char[kHuge];
        delete[] s_pBlock;
    });
    EXPECT_EQ(pFirst, pSecond);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_TRUE(pSecond->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    pSecond->Delete();
}

TEST(Heap, StandardContainersAllocateThroughIt)
{
    CException* e = RaisedBy<CMemoryException>([] {
        std::vector<char> v;
        v.reserve(0x7FFFFFF0);
    });
    ASSERT_NE(nullptr, e);
    e->Delete();
}

TEST(Heap, NoThrowFormGivesNull)
{
    void* p = ::operator new(kHuge, std::nothrow);
    EXPECT_EQ(nullptr, p);
    char* pSmall = new (std::nothrow) char[16];
    EXPECT_NE(nullptr, pSmall);
    delete[] pSmall;
}

}  // namespace
