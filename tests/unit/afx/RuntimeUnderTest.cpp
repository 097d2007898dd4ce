// The class library's C functions (afx/AfxRuntime.cpp), built under names of their own so
// that this test program, which has the C runtime's, can call them side by side.
#define AFX_C_NAME(name) AfxTest_##name
#include "afx/AfxRuntime.cpp"
