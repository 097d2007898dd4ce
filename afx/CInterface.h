// CInterface: a COM interface pointer of our own, released when it goes. Its out-parameter
// is typed by the interface, so a call cannot fill it with another interface than the one it
// is declared with: Out() where the call names the type (T**), and IID_PPV_ARGS(p.Out())
// where it takes an interface id and an untyped pointer (QueryInterface, CoCreateInstance,
// QueryService), which gives T's own id with it.
#pragma once
#include <objbase.h>

template <class T>
class CInterface {
public:
    CInterface() = default;
    CInterface(CInterface&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    CInterface& operator=(CInterface&& other) noexcept
    {
        T* p = other.m_p;
        other.m_p = nullptr;
        Release();
        m_p = p;
        return *this;
    }
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;
    ~CInterface() { Release(); }

    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    // The place for a call to store a new reference in; the one held before is released.
    T** Out()
    {
        Release();
        return &m_p;
    }

private:
    void Release()
    {
        if (m_p != nullptr)
            m_p->Release();
        m_p = nullptr;
    }

    T* m_p = nullptr;
};
