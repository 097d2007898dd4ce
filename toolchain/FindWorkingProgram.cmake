# find_working_program(VAR NAME CHECK_ARGUMENT PACKAGE): find_program for a tool the build
# runs (makensis, xorriso), which must also run: NAME is started with CHECK_ARGUMENT (an
# option that only prints its version) at every configuration. A path cached by an earlier
# configuration whose program no longer runs (removed, replaced by a broken one, PATH
# changed) is looked up again; a tool that is missing or does not run stops the configuration
# with what to do.
function(find_working_program var name check_argument package)
  if(${var})
    execute_process(COMMAND ${${var}} ${check_argument}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result STREQUAL "0")
      return()
    endif()
    message(STATUS "${name}: ${${var}} (found earlier) does not run (${result}); looking again")
    unset(${var} CACHE)
  endif()
  find_program(${var} ${name})
  if(NOT ${var})
    message(FATAL_ERROR "${name} is missing (Debian package ${package}; scripts/bootstrap.sh "
                        "installs it)")
  endif()
  execute_process(COMMAND ${${var}} ${check_argument}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result STREQUAL "0")
    message(FATAL_ERROR "${name} at ${${var}} does not run (${result}): repair it or take it "
                        "off PATH (Debian package ${package}), then build again")
  endif()
endfunction()

# makensis_nsis_dir(VAR MAKENSIS): the NSISDIR that the makensis at MAKENSIS takes its
# headers and plug-ins from, as its -HDRINFO reports it.
function(makensis_nsis_dir var makensis)
  execute_process(COMMAND ${makensis} -HDRINFO OUTPUT_VARIABLE info ERROR_VARIABLE info)
  string(REGEX MATCH "NSISDIR=([^,\r\n]+)" match "${info}")
  if(NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "makensis -HDRINFO names no NSISDIR: NSIS's headers and plug-ins "
                        "cannot be found")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
