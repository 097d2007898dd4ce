# Cross toolchain for the test programs: GoogleTest needs std::mutex, which only the
# posix thread model of mingw-w64 provides. Everything is linked statically.
set(MINGW_THREAD_MODEL posix)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
