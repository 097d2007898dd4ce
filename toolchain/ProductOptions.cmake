# Compiler and linker settings shared by the product tree and the test tree, and the
# function that adds the launcher's own libraries (afx, dib, install, ui) to a build.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The Windows version the launcher is written against, and the narrow (ANSI) API.
add_compile_definitions(WINVER=0x0400 _WIN32_WINNT=0x0400 STRICT NOMINMAX)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -ffunction-sections -fdata-sections)

# Code for the 486 and every later processor: Debian's i686 compiler targets the Pentium Pro
# by default, whose CMOVcc the 486, Pentium, K5, K6 and WinChip that ran Windows 95 to ME
# fault on. Named for the link as well: whole-program optimisation generates the code there.
set(PRODUCT_CPU_OPTIONS -march=i486 -mtune=generic)
add_compile_options(${PRODUCT_CPU_OPTIONS})

set(PRODUCT_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# The linker script of every program: the toolchain's default (`ld --verbose`) with the
# unwind tables merged into .rdata and the start-up tables and the TLS template into .data,
# which saves three sections' padding, and with the unwind tables of the members below
# dropped (toolchain/ProductLinkScript.cmake makes it in the build folder). No exception is thrown through their functions: the start-up code and the C
# library call no C++ code that throws, the unwinder's table search and the runtime's
# allocation, catch, personality, terminate and type-information functions are called
# during a throw but never unwound through. The tables the unwinder does walk stay: those
# of the program, of unwind-dw2 (_Unwind_RaiseException and _Unwind_Resume), of eh_throw
# (__cxa_throw and __cxa_rethrow) and the begin and end markers in crtbegin.o and crtend.o.
# The default script keeps every table, and with --gc-sections every function a table
# points to stays with it; dropped here, the section garbage collection drops those
# functions too. tests/unit/exceptions throws through every path the launcher uses in a
# program linked with this script.
set(UNWIND_TABLES_DROPPED
    *crt2.o *libmingw32.a:* *libmsvcrt.a:* *libgcc.a:*
    *libgcc_eh.a:unwind-dw2-fde.o *libgcc_eh.a:emutls.o
    *libstdc++.a:eh_alloc.o *libstdc++.a:eh_call.o *libstdc++.a:eh_catch.o
    *libstdc++.a:eh_exception.o *libstdc++.a:eh_globals.o *libstdc++.a:eh_personality.o
    *libstdc++.a:eh_terminate.o *libstdc++.a:*type_info.o *libstdc++.a:tinfo*.o)
set(PRODUCT_LINK_SCRIPT ${CMAKE_BINARY_DIR}/product.ld)
include(${PRODUCT_ROOT}/toolchain/ProductLinkScript.cmake)
make_product_link_script("${UNWIND_TABLES_DROPPED}" ${PRODUCT_LINK_SCRIPT})

# Reproducible, self-contained executables: no link timestamp, no runtime DLLs beyond the
# system's own, unused sections dropped, the script above.
set(PRODUCT_LINK_OPTIONS ${PRODUCT_CPU_OPTIONS} -static -static-libgcc -static-libstdc++
    -Wl,--gc-sections -Wl,--no-insert-timestamp -Wl,--build-id=none
    -Wl,-T,${PRODUCT_LINK_SCRIPT})

# The programs that Windows starts from the disc (and the programs measured or probed in
# their place) are linked without a C runtime DLL, which the first Windows 95 releases do
# not have: the class library's entry point (afx_startup, afx/AfxStartup.cpp, an object of
# every such program) and its C functions (afx_runtime, afx/AfxRuntime.cpp) stand in for the
# start-up files and msvcrt. The libraries are named one by one, after everything the target
# itself links (deferred to the end of its folder's CMakeLists.txt): the C++ library and
# libgcc, then afx_runtime, which gives them and the program the C functions, then kernel32.
# crtbegin.o and crtend.o, which the default start files bring, come back: they open and
# close the unwind tables (the linker script puts their tables first and last, wherever they
# stand on the command line), and crtend.o's constructor registers the tables, before any
# other constructor runs (its section sorts last in the table, which runs from the end).
# toolchain/without-c-runtime.ld refuses the link of a program with an entry in a start-up table
# that the class library's entry point does not run (a TLS callback, say).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtbegin.o
    OUTPUT_VARIABLE PRODUCT_CRTBEGIN OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtend.o
    OUTPUT_VARIABLE PRODUCT_CRTEND OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(file ${PRODUCT_CRTBEGIN} ${PRODUCT_CRTEND})
  if(NOT IS_ABSOLUTE ${file} OR NOT EXISTS ${file})
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${file} is: the programs "
            "without a C runtime need crtbegin.o and crtend.o")
  endif()
endforeach()
function(target_link_without_c_runtime target)
  target_link_options(${target} PRIVATE -nostartfiles -nodefaultlibs
                      ${PRODUCT_CRTBEGIN} ${PRODUCT_CRTEND} -Wl,-e,_AfxStartup
                      ${PRODUCT_ROOT}/toolchain/without-c-runtime.ld)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PRODUCT_ROOT}/toolchain/without-c-runtime.ld)
  target_link_libraries(${target} PRIVATE afx_startup)
  # Deferred to the end of the folder's CMakeLists.txt: the libraries that the target's own
  # calls name after this one (afx, dib, ...) would otherwise follow these on the command
  # line, and the linker searches each library once, in order, so what they need from the
  # C++ library, libgcc and the C functions would stay undefined. The target's name is put
  # in now; a deferred call sees no variables of this function.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL target_link_libraries ${target} PRIVATE
                            -lstdc++ -lgcc -lgcc_eh afx_runtime kernel32)")
endfunction()

# Every program of the tree (executables and DLLs) is linked again when the linker script or
# one of FILES changes, and after the targets named after AFTER have been built:
#   relink_on_script_change([FILES...] [AFTER TARGET...])
# Called at the end of the tree's top CMakeLists.txt, once every target is known.
function(relink_on_script_change)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "AFTER")
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                     ${PRODUCT_LINK_SCRIPT} ${arg_UNPARSED_ARGUMENTS})
        if(arg_AFTER)
          add_dependencies(${target} ${arg_AFTER})
        endif()
      endif()
    endforeach()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()

function(add_product_libraries)
  foreach(layer afx dib install ui)
    add_subdirectory(${PRODUCT_ROOT}/${layer} ${CMAKE_BINARY_DIR}/${layer})
  endforeach()
endfunction()

# The class library's C functions (afx/AfxRuntime.cpp), in the product and under test:
# freestanding, so the compiler assumes nothing of a C library, and without loop-pattern
# distribution, so that no loop of memset becomes a call of memset.
set(FREESTANDING_OPTIONS -ffreestanding -fno-tree-loop-distribute-patterns)

# Exceptions are a property of each source, set here and nowhere else. The class library's
# exceptions travel from the heap and the files, through the archive and the run-time
# classes, to the bitmap loader's handler; the sources on that way are built with them.
# Every other source is built without (no clean-up code, no unwind tables): an exception
# reaching it ends the program, as an uncaught one would anyway. A source built without
# that throws or catches does not compile.
set(NO_EXCEPTION_OPTIONS -fno-exceptions -fno-asynchronous-unwind-tables)

# A static library made of every source in the calling folder:
#   add_layer_library(<name> WITH_EXCEPTIONS <file>... WITHOUT_EXCEPTIONS <file>...
#                     [APART <file>...] [LIBRARIES <library>...])
# Each source of the folder is named in exactly one of the two lists ("*" names them all),
# so a new file stops the configuration until someone says which it is; APART names the
# sources that another target of the folder builds, outside the library.
function(add_layer_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "WITH_EXCEPTIONS;WITHOUT_EXCEPTIONS;APART;LIBRARIES")
  file(GLOB all CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(sources ${all})
  if(arg_APART)
    list(REMOVE_ITEM sources ${arg_APART})
  endif()
  foreach(source ${sources})
    set(with FALSE)
    set(without FALSE)
    if(source IN_LIST arg_WITH_EXCEPTIONS OR arg_WITH_EXCEPTIONS STREQUAL "*")
      set(with TRUE)
    endif()
    if(source IN_LIST arg_WITHOUT_EXCEPTIONS OR arg_WITHOUT_EXCEPTIONS STREQUAL "*")
      set(without TRUE)
    endif()
    if(with STREQUAL without)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${source}: name it in exactly one of "
              "WITH_EXCEPTIONS and WITHOUT_EXCEPTIONS in ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    if(without)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${NO_EXCEPTION_OPTIONS})
    endif()
  endforeach()
  foreach(listed ${arg_WITH_EXCEPTIONS} ${arg_WITHOUT_EXCEPTIONS} ${arg_APART})
    if(NOT listed STREQUAL "*" AND NOT listed IN_LIST all)
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} names ${listed}, which is not in the folder")
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PRODUCT_ROOT} ${DISC_INCLUDE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LIBRARIES})
endfunction()

# The launcher's resource script, compiled into a program of the tree (INSTALL.EXE, and
# floor.exe of the benchmarks, which must have the same resource section). Its texts are
# code page 1252; it includes resource.h, and the disc's texts, manifest and pictures
# through DiscResources.h (disc/DiscSettings.cmake).
function(target_launcher_resources target)
  set(script ${PRODUCT_ROOT}/res/INSTALL.rc)
  target_sources(${target} PRIVATE ${script})
  target_include_directories(${target} PRIVATE ${PRODUCT_ROOT}/res)
  set_source_files_properties(${script} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "-c;1252;--include-dir=${PRODUCT_ROOT}/res;--include-dir=${DISC_SETTINGS_DIR}"
      OBJECT_DEPENDS "${DISC_TITLE_PICTURE};${PRODUCT_ROOT}/res/title-150.bmp;${PRODUCT_ROOT}/res/title-200.bmp;${DISC_ICON};${PRODUCT_ROOT}/res/resource.h;${DISC_SETTINGS_DIR}/DiscResources.h;${DISC_SETTINGS_DIR}/DiscLanguages.rc;${PRODUCT_ROOT}/res/LauncherDialogs.rc;${DISC_SETTINGS_DIR}/INSTALL.manifest")
endfunction()
