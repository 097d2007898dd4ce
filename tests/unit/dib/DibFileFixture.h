// The fixture of the bitmap file tests: an application object that records the messages,
// and the checks they share.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CException.h"
#include "afx/CFile.h"
#include "dib/CDib.h"
#include "DibTestSupport.h"

class DibFileTest : public ::testing::Test {
protected:
    // The one message shown since the last call, or "" when there was none; more than one
    // is a failure.
    std::string TakeMessage()
    {
        std::vector<RecordingApp::Message> messages;
        messages.swap(m_app.m_messages);
        if (messages.empty())
            return "";
        EXPECT_EQ(1u, messages.size()) << "first: " << messages[0].text << ", second: " << messages[1].text;
        EXPECT_EQ(0u, messages[0].nType) << messages[0].text;
        EXPECT_EQ(0u, messages[0].nIDPrompt) << messages[0].text;
        return messages[0].text;
    }

    static void ExpectEmpty(const CDib& dib)
    {
        EXPECT_EQ(nullptr, dib.m_pInfo);
        EXPECT_EQ(nullptr, dib.m_pBits);
        EXPECT_EQ(nullptr, dib.m_pColors);
        EXPECT_EQ(nullptr, dib.m_hPal);
        EXPECT_EQ(0u, dib.m_cbBits);
        EXPECT_EQ(0, dib.m_nColors);
        EXPECT_EQ(CDib::ownerNone, dib.m_nInfoOwner);
        EXPECT_EQ(CDib::ownerNone, dib.m_nBitsOwner);
    }

    static Bytes Store(CDib& dib)
    {
        MemoryFile file;
        EXPECT_TRUE(dib.StoreToFile(&file));
        EXPECT_EQ(3, file.m_nWrites);
        return file.m_data;
    }

    RecordingApp m_app;
};

// A load that raised instead of ending in FALSE: the test fails with the exception's kind.
inline BOOL LoadCatching(CDib& dib, CFile* pFile)
{
    try {
        return dib.LoadFromFile(pFile);
    } catch (CException* e) {
        ADD_FAILURE() << (e->IsKindOf(RUNTIME_CLASS(CMemoryException)) ? "memory" : "other")
                      << " exception escaped LoadFromFile";
        e->Delete();
        return FALSE;
    }
}
