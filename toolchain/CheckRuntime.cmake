# Run before every link of the product tree (the product_runtime target): the 486 runtime
# that the tree was configured with must still be there, or be built again, in the cache the
# configure used.
#   cmake -DSCRIPT=toolchain/build-runtime.sh -DRUNTIME_DIR=<cache>/<key>/lib -P CheckRuntime.cmake
get_filename_component(cache ${RUNTIME_DIR} DIRECTORY)
get_filename_component(cache ${cache} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env RUNTIME_CACHE=${cache} bash ${SCRIPT} --print-dir
    OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The 486 runtime libraries (${RUNTIME_DIR}) are missing and could not be built again")
endif()
if(NOT dir STREQUAL RUNTIME_DIR)
  message(FATAL_ERROR "The 486 runtime libraries this tree was configured with (${RUNTIME_DIR}) are not "
                      "the ones the installed tools give now (${dir}): configure the tree again")
endif()
foreach(library libgcc.a libgcc_eh.a libsupc++.a libstdc++.a)
  if(NOT EXISTS ${dir}/${library})
    message(FATAL_ERROR "The 486 runtime library ${dir}/${library} is missing")
  endif()
endforeach()
