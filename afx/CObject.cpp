// CObject's defaults and the list of run-time classes.
#include "afx/CObject.h"

#include <string.h>

namespace {
// Zero-initialised before any dynamic initialiser runs, so registration order is free.
CRuntimeClass* s_pFirstClass = nullptr;
}  // namespace

// The root record: its null base ends the walk in IsDerivedFrom, and with schema 0xFFFF and no
// creator it can be neither serialised nor created.
CRuntimeClass CObject::classCObject = {
    "CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr };
static const AFX_CLASSINIT s_init_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    // Each class goes in at the head and nothing is allocated, so this works at any point of
    // static initialisation.
    pNewClass->m_pNextClass = s_pFirstClass;
    s_pFirstClass = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Records are compared by address, one per class, starting with this one: a class counts as
    // derived from itself.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    // The match is case-sensitive; of two classes with one name, the later registered is found.
    for (CRuntimeClass* p = s_pFirstClass; p != nullptr; p = p->m_pNextClass) {
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    }
    return nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    // GetRuntimeClass is virtual, so the object's actual class is tested, not the pointer's.
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
