# The file of a program or DLL as it ships, made from the linker's output in steps that
# each write a file of their own, so that no step rewrites what another made: each step's
# input is the step before's output as it was made, and a changed setting makes again only
# the steps after it.
#   <folder>/linked/NAME  the linker's output, the target's own file
#   <folder>/swap/NAME    the linked file marked to run from the swap file (RUN_FROM_SWAP)
#   <folder>/NAME         the file before signed (disc/Signing.cmake), or the same bytes in
#                         an unsigned build: the file as it ships
# <folder> is the target's binary folder and NAME its file name (its OUTPUT_NAME, PREFIX and
# SUFFIX, set before the call).
#
# ship_program(TARGET [RUN_FROM_SWAP]) sets TARGET's property SHIPPED_FILE to the shipped
# file's path and adds the target TARGET_shipped, part of the default build, that makes it.
# A rule that takes the file depends on both (the path for its time, the target for the
# order of targets across folders).
function(ship_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg RUN_FROM_SWAP "" "")
  get_target_property(name ${target} OUTPUT_NAME)
  get_target_property(suffix ${target} SUFFIX)
  get_target_property(prefix ${target} PREFIX)
  if(NOT name OR NOT suffix)
    message(FATAL_ERROR "ship_program(${target}): OUTPUT_NAME and SUFFIX must be set first")
  endif()
  if(NOT prefix)
    set(prefix "")
  endif()
  set(name ${prefix}${name}${suffix})
  set(folder ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder}/linked)

  set(made $<TARGET_FILE:${target}>)
  set(made_depends ${target})
  if(arg_RUN_FROM_SWAP)
    set(swap ${folder}/swap/${name})
    add_custom_command(OUTPUT ${swap}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/swap
      COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PRODUCT_ROOT}/cpu486
              python3 ${PRODUCT_ROOT}/toolchain/run-from-swap.py ${made} ${swap}
      DEPENDS ${made_depends} ${PRODUCT_ROOT}/toolchain/run-from-swap.py
              ${PRODUCT_ROOT}/cpu486/peimage.py
      COMMENT "Marking ${name} to run from the swap file" VERBATIM)
    set(made ${swap})
    set(made_depends ${swap})
  endif()

  set(shipped ${folder}/${name})
  signing_commands(sign ${made} ${shipped})
  add_custom_command(OUTPUT ${shipped}
    ${sign}
    DEPENDS ${made_depends} ${SIGNING_SETTINGS} ${PRODUCT_ROOT}/disc/sign-program.sh
    COMMENT "${name} as it ships" VERBATIM)
  add_custom_target(${target}_shipped ALL DEPENDS ${shipped})
  set_target_properties(${target} PROPERTIES SHIPPED_FILE ${shipped})
endfunction()
