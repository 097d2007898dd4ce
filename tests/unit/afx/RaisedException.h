// What a call raised, for the class library's tests: its exceptions are thrown as pointers
// (CException*) that the catcher deletes, so each test would otherwise repeat the same
// try, catch, check the class and delete.
#pragma once

#include <gtest/gtest.h>

#include "afx/CException.h"

// Runs call and returns the exception of class T (or of a class derived from it) that it
// raised; the caller deletes it with Delete(). Null when it raised nothing; an exception of
// another class is named in a test failure, deleted, and gives null as well. (The class is
// told by the compiler's type information: RUNTIME_CLASS needs the class's name spelt out.)
template <class T, class F>
T* RaisedBy(F call)
{
    try {
        call();
    } catch (CException* e) {
        if (T* pWanted = dynamic_cast<T*>(e))
            return pWanted;
        ADD_FAILURE() << "raised a " << e->GetRuntimeClass()->m_lpszClassName << " instead";
        e->Delete();
    }
    return nullptr;
}

// The m_cause of the T (CFileException, CArchiveException) that call raised; -1 when it
// raised none.
template <class T, class F>
int CauseRaisedBy(F call)
{
    T* e = RaisedBy<T>(call);
    if (e == nullptr)
        return -1;
    int cause = e->m_cause;
    e->Delete();
    return cause;
}
