# Compiler and linker settings shared by the product tree and the test tree, and the
# function that adds the launcher's own libraries (afx, dib, install, ui) to a build.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The Windows version the launcher is written against, and the narrow (ANSI) API.
add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0501 STRICT NOMINMAX)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -ffunction-sections -fdata-sections)

# Reproducible, self-contained executables: no link timestamp, no runtime DLLs beyond the
# system's own, unused sections dropped.
set(PRODUCT_LINK_OPTIONS -static -static-libgcc -static-libstdc++
    -Wl,--gc-sections -Wl,--no-insert-timestamp -Wl,--build-id=none)

set(PRODUCT_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(add_product_libraries)
  foreach(layer afx dib install ui)
    add_subdirectory(${PRODUCT_ROOT}/${layer} ${CMAKE_BINARY_DIR}/${layer})
  endforeach()
endfunction()

# Code through which no class-library exception has to travel: the only handler of those is
# the bitmap loader's, reached from the file and heap code below it, so everything else is
# built without unwind tables (an exception reaching it ends the program, as an uncaught
# one would anyway).
set(NO_EXCEPTION_OPTIONS -fno-exceptions -fno-asynchronous-unwind-tables)

# A static library made of every source in the calling folder.
function(add_layer_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PRODUCT_ROOT})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
