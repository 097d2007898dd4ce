// The class library's COM pieces: an interface pointer answers for exactly one reference,
// and an apartment is left as it was found.
#include "afx/CComApartment.h"
#include "afx/CInterface.h"
#include "afx/CModule.h"
#include <gtest/gtest.h>
#include <utility>

namespace {

// An object that counts its references; deleting it is not this test's business.
struct CCounted : IUnknown {
    ULONG m_nRefs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        ++m_nRefs;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_nRefs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_nRefs; }
};

TEST(Interface, EachReferenceIsReleasedOnceByItsLastHolder)
{
    CCounted a, b;
    {
        CInterface<IUnknown> first;
        *first.Out() = &a;  // a call hands over its reference (a's first one)
        CInterface<IUnknown> second(std::move(first));
        EXPECT_EQ(nullptr, first.Get());
        EXPECT_EQ(&a, second.Get());
        EXPECT_EQ(1u, a.m_nRefs) << "a move takes no reference and releases none";

        CInterface<IUnknown> third;
        ASSERT_EQ(S_OK, a.QueryInterface(IID_PPV_ARGS(third.Out())));
        EXPECT_EQ(2u, a.m_nRefs);
        *third.Out() = &b;  // Out() gives up the reference it held
        EXPECT_EQ(1u, a.m_nRefs);
        second = std::move(third);  // second gives up a, takes b
        EXPECT_EQ(0u, a.m_nRefs);
        EXPECT_EQ(1u, b.m_nRefs);
    }
    EXPECT_EQ(0u, b.m_nRefs) << "the last holder releases on destruction";
}

// Whether the thread is in a single-threaded apartment: a multithreaded one cannot be
// entered then. Leaves the thread as it found it.
bool InSingleThreadedApartment(const CModule& ole)
{
    HRESULT(WINAPI * pfnInitialize)(void*, DWORD) = nullptr;
    void(WINAPI * pfnUninitialize)() = nullptr;
    if (!ole.GetProc("CoInitializeEx", pfnInitialize) || !ole.GetProc("CoUninitialize", pfnUninitialize))
        return false;
    HRESULT hr = pfnInitialize(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr))
        pfnUninitialize();
    return hr == RPC_E_CHANGED_MODE;
}

TEST(ComApartment, IsEnteredForItsLifetimeAndLeftAsFound)
{
    CModule ole("ole32.dll");
    ASSERT_NE(nullptr, static_cast<HMODULE>(ole));
    HRESULT(WINAPI * pfnInitialize)(void*, DWORD) = nullptr;
    void(WINAPI * pfnUninitialize)() = nullptr;
    ASSERT_TRUE(ole.GetProc("CoInitializeEx", pfnInitialize));
    ASSERT_TRUE(ole.GetProc("CoUninitialize", pfnUninitialize));
    ASSERT_FALSE(InSingleThreadedApartment(ole));
    {
        CComApartment apartment(ole);
        EXPECT_TRUE(InSingleThreadedApartment(ole));
    }
    EXPECT_FALSE(InSingleThreadedApartment(ole)) << "not left";

    // A thread in an apartment already keeps it when the object goes.
    ASSERT_EQ(S_OK, pfnInitialize(nullptr, COINIT_APARTMENTTHREADED));
    { CComApartment apartment(ole); }
    EXPECT_TRUE(InSingleThreadedApartment(ole)) << "left the caller's apartment";
    pfnUninitialize();

    // A thread in a multithreaded apartment keeps it, and the object does not end it.
    ASSERT_EQ(S_OK, pfnInitialize(nullptr, COINIT_MULTITHREADED));
    { CComApartment apartment(ole); }
    EXPECT_EQ(RPC_E_CHANGED_MODE, pfnInitialize(nullptr, COINIT_APARTMENTTHREADED))
        << "the caller's multithreaded apartment was ended";
    pfnUninitialize();

    // Without ole32 nothing is entered, and nothing is left.
    { CComApartment apartment(nullptr); }
    EXPECT_FALSE(InSingleThreadedApartment(ole));
}

}  // namespace
