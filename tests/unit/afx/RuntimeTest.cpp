// The C functions of the programs linked without a C runtime DLL (afx/AfxRuntime.cpp), as
// the C standard gives them: the cases where a hand-written version goes wrong (overlap,
// bytes above 0x7F, the terminating zero, counts of 0, sizes that overflow).
#include <gtest/gtest.h>
#include <string.h>
#include <string>

extern "C" {
// C linkage leaves parameter types out of the symbol, so a declaration that no longer matches its
// definition still links. Change both together.
void* AfxTest_memcpy(void*, const void*, size_t);
void* AfxTest_memmove(void*, const void*, size_t);
void* AfxTest_memset(void*, int, size_t);
int AfxTest_memcmp(const void*, const void*, size_t);
void* AfxTest_memchr(const void*, int, size_t);
size_t AfxTest_strlen(const char*);
int AfxTest_strcmp(const char*, const char*);
int AfxTest_strncmp(const char*, const char*, size_t);
char* AfxTest_strcpy(char*, const char*);
char* AfxTest_strchr(const char*, int);
char* AfxTest_strrchr(const char*, int);
char* AfxTest_strstr(const char*, const char*);
void* AfxTest_malloc(size_t);
void* AfxTest_calloc(size_t, size_t);
void* AfxTest_realloc(void*, size_t);
void AfxTest_free(void*);
}

namespace {

// The C standard fixes only the sign of a comparison's result, not its size, so the tables hold
// -1, 0 or 1 and results are reduced to that: -7 gives 0 - 1 = -1.
int Sign(int n)
{
    return (n > 0) - (n < 0);
}

TEST(Runtime, MemoryCopiesMoveOverlapsAndFillWithTheLowByte)
{
    char buf[16] = "abcdefghij";
    // A count of 0 must still return the destination and leave the text alone.
    EXPECT_EQ(buf + 2, AfxTest_memcpy(buf + 2, "XYZ", 0));
    EXPECT_STREQ("abcdefghij", buf);
    EXPECT_EQ(buf, AfxTest_memcpy(buf, "XYZ", 3));
    EXPECT_STREQ("XYZdefghij", buf);

    struct Move { size_t to, from, cb; const char* pszAfter; };
    // The first row puts "abcde" at 2 to 6. A copy running upwards would read letters it had
    // already overwritten and give "abababahij".
    const Move moves[] = {
        { 2, 0, 5, "ababcdehij" },  // up, overlapping: from the end down
        { 0, 2, 5, "cdefgfghij" },  // down, overlapping
        { 3, 3, 4, "abcdefghij" },
        { 0, 5, 5, "fghijfghij" },  // apart
    };
    for (const Move& m : moves) {
        char text[16] = "abcdefghij";
        EXPECT_EQ(text + m.to, AfxTest_memmove(text + m.to, text + m.from, m.cb));
        EXPECT_STREQ(m.pszAfter, text) << m.to << " <- " << m.from;
    }

    unsigned char bytes[4] = { 1, 2, 3, 4 };
    // Only the low byte of 0x1FF counts, so three bytes become 0xFF and the fourth keeps its 4.
    EXPECT_EQ(bytes, AfxTest_memset(bytes, 0x1FF, 3));
    EXPECT_EQ(0xFF, bytes[2]);
    EXPECT_EQ(4, bytes[3]);
    AfxTest_memset(bytes, 7, 0);
    EXPECT_EQ(0xFF, bytes[0]);
}

TEST(Runtime, ComparisonsAndSearchesTakeBytesAsUnsigned)
{
    struct Compare { const char* a; const char* b; size_t cb; int nSign; };
    // As signed chars 0x80 is -128 and would sort below 0x7F; as unsigned it is 128 and sorts
    // above. No row has a zero within its count, so memcmp and strncmp must agree on all of them.
    const Compare compares[] = {
        { "abc", "abc", 3, 0 }, { "abc", "abd", 3, -1 }, { "abd", "abc", 3, 1 },
        { "\x80", "\x7F", 1, 1 }, { "a\xFF", "a\x01", 2, 1 }, { "abc", "xyz", 0, 0 },
    };
    for (const Compare& c : compares) {
        EXPECT_EQ(c.nSign, Sign(AfxTest_memcmp(c.a, c.b, c.cb))) << c.a << " " << c.b;
        EXPECT_EQ(c.nSign, Sign(AfxTest_strncmp(c.a, c.b, c.cb))) << c.a << " " << c.b;
    }
    // nSign is for strncmp, which stops after cch characters, nFullSign for strcmp. "abX" and
    // "abY" are equal over 2 characters but differ in full; "a\0x" and "a\0y" are equal both ways,
    // since the zero ends them.
    struct StringCompare { const char* a; const char* b; size_t cch; int nSign; int nFullSign; };
    const StringCompare strings[] = {
        { "", "", 5, 0, 0 }, { "ab", "abc", 5, -1, -1 }, { "abc", "ab", 5, 1, 1 },
        { "abX", "abY", 2, 0, -1 }, { "\xE9t\xE9", "et", 5, 1, 1 }, { "a\0x", "a\0y", 3, 0, 0 },
    };
    for (const StringCompare& c : strings) {
        EXPECT_EQ(c.nSign, Sign(AfxTest_strncmp(c.a, c.b, c.cch))) << c.a << " " << c.b;
        EXPECT_EQ(c.nFullSign, Sign(AfxTest_strcmp(c.a, c.b))) << c.a << " " << c.b;
    }

    // The inner zero is at 3 and the literal's own at 6, so sizeof is 7. Finding 'c' at 4 shows
    // that memchr goes on past a zero.
    const char block[] = "ab\xE9\0cd";
    EXPECT_EQ(block + 2, AfxTest_memchr(block, 0x1E9, sizeof block));  // as unsigned char
    EXPECT_EQ(block + 3, AfxTest_memchr(block, 0, sizeof block));
    EXPECT_EQ(block + 4, AfxTest_memchr(block, 'c', sizeof block));
    EXPECT_EQ(nullptr, AfxTest_memchr(block, 'c', 4));  // not beyond the count
    EXPECT_EQ(nullptr, AfxTest_memchr(block, 'a', 0));
}

TEST(Runtime, StringFunctionsSeeTheTerminatingZero)
{
    EXPECT_EQ(0u, AfxTest_strlen(""));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(3u, AfxTest_strlen("a\xFF" "b"));
    char buf[8] = "XXXXXXX";
    EXPECT_EQ(buf, AfxTest_strcpy(buf, "abc"));
    // All 8 bytes are compared: strcpy may write the three letters and the zero, but must not
    // touch the X's behind them.
    EXPECT_EQ(0, memcmp(buf, "abc\0XXX", 8));

    const char text[] = "C:\\Game\\Setup.exe";
    EXPECT_EQ(text + 2, AfxTest_strchr(text, '\\'));
    EXPECT_EQ(text + 7, AfxTest_strrchr(text, '\\'));
    // The terminating zero, at index 17, counts as part of the string for both searches.
    EXPECT_EQ(text + 17, AfxTest_strchr(text, 0));
    EXPECT_EQ(text + 17, AfxTest_strrchr(text, 0));
    EXPECT_EQ(text + 13, AfxTest_strchr(text, 0x100 + '.'));  // converted to char
    EXPECT_EQ(nullptr, AfxTest_strchr(text, '/'));
    EXPECT_EQ(nullptr, AfxTest_strrchr(text, '/'));

    struct Find { const char* psz; const char* pszFind; int nAt; };  // -1: not found
    // In "aaab" the try at 0 fails on its third letter, and the match starts at 1. A search that
    // resumed at the mismatch instead of one letter on would miss it.
    const Find finds[] = {
        { "abc", "", 0 }, { "", "", 0 }, { "", "a", -1 }, { "abc", "abc", 0 }, { "abc", "abcd", -1 },
        { "aaab", "aab", 1 }, { "x -f y -f", "-f", 2 }, { "abc", "c", 2 }, { "abc", "cb", -1 },
    };
    for (const Find& f : finds) {
        const char* pFound = AfxTest_strstr(f.psz, f.pszFind);
        EXPECT_EQ(f.nAt < 0 ? nullptr : f.psz + f.nAt, pFound) << f.psz << " / " << f.pszFind;
    }
}

TEST(Runtime, HeapGivesDistinctBlocksZeroesAndKeepsContentsOnResize)
{
    // Both blocks are held at the same time, because a freed block could be handed out again at
    // the same address.
    void* pA = AfxTest_malloc(0);
    void* pB = AfxTest_malloc(0);
    ASSERT_NE(nullptr, pA);
    EXPECT_NE(pA, pB);
    AfxTest_free(pA);
    AfxTest_free(pB);
    AfxTest_free(nullptr);

    unsigned char* pZeroed = static_cast<unsigned char*>(AfxTest_calloc(100, 3));
    ASSERT_NE(nullptr, pZeroed);
    // The explicit length makes the comparison cover all 300 bytes instead of ending at the first
    // zero.
    EXPECT_EQ(std::string(300, '\0'), std::string(reinterpret_cast<char*>(pZeroed), 300));
    AfxTest_free(pZeroed);
    // With n-bit sizes the count is 2^(n-1) + 1, and twice that wraps to 2. Without an overflow
    // check the call would return a tiny block.
    EXPECT_EQ(nullptr, AfxTest_calloc(static_cast<size_t>(-1) / 2 + 2, 2));  // the size overflows

    // Resizing a null pointer acts as a plain allocation.
    char* p = static_cast<char*>(AfxTest_realloc(nullptr, 4));
    ASSERT_NE(nullptr, p);
    memcpy(p, "abc", 4);
    p = static_cast<char*>(AfxTest_realloc(p, 100000));
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("abc", p);
    p = static_cast<char*>(AfxTest_realloc(p, 2));
    ASSERT_NE(nullptr, p);
    // The shrunken block holds just two bytes and no terminating zero, so it can't be compared as
    // a string.
    EXPECT_EQ(0, memcmp(p, "ab", 2));
    AfxTest_free(p);
}

}  // namespace
