# Cross toolchain for the product: mingw-w64 i686 with the win32 thread model, so the
# program needs no threading DLL and stays small.
set(MINGW_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
