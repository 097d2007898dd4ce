// CObject and its run-time class records: every class declared with DECLARE_SERIAL has one
// CRuntimeClass, entered in a list of all classes before main runs, so that an archive can
// create an object from the class name it finds in the stream.
#pragma once
#include <windows.h>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                     // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();    // null: not dynamically creatable
    const CRuntimeClass* m_pBaseClass;  // null for CObject
    CRuntimeClass* m_pNextClass;        // the list of all registered classes

    // A new, default-constructed object of this class; null when the class has no creator.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that name, or null.
    static CRuntimeClass* FromName(const char* lpszClassName);
};

// A static object of this type enters its class in the list during static initialisation.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class CObject {
public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// In the class declaration of a class that archives can create and serialise.
#define DECLARE_SERIAL(class_name)                                   \
public:                                                              \
    static CRuntimeClass class##class_name;                          \
    CRuntimeClass* GetRuntimeClass() const override;                 \
    static CObject* CreateObject();                                  \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

// In the source file of that class, which must include afx/CArchive.h. The class record is
// registered at start-up, so the object file that holds it must be linked (it is, as soon as
// the class is used).
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                          \
    CObject* class_name::CreateObject() { return new class_name; }                     \
    CRuntimeClass class_name::class##class_name = {                                    \
        #class_name, sizeof(class_name), (wSchema), &class_name::CreateObject,        \
        RUNTIME_CLASS(base_class_name), nullptr };                                     \
    static const AFX_CLASSINIT s_init_##class_name(&class_name::class##class_name);    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); } \
    CArchive& operator>>(CArchive& ar, class_name*& pOb)                               \
    {                                                                                  \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));      \
        return ar;                                                                     \
    }

// A class record without creation or serialisation (exceptions, for instance).
#define DECLARE_DYNAMIC(class_name)                                  \
public:                                                              \
    static CRuntimeClass class##class_name;                          \
    CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                  \
    CRuntimeClass class_name::class##class_name = {                                    \
        #class_name, sizeof(class_name), 0xFFFF, nullptr,                              \
        RUNTIME_CLASS(base_class_name), nullptr };                                     \
    static const AFX_CLASSINIT s_init_##class_name(&class_name::class##class_name);    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }
