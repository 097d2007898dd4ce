# The linker script of every program, made at configure time from the linker's own default
# (the text between the ===== lines of `ld --verbose`) with our changes applied:
#   - the TLS template (.tls) moves to the start of .data and the start-up tables (.CRT) to
#     its end, and the unwind tables (.eh_frame) into .rdata: three sections fewer, and
#     each section costs up to a file alignment of padding;
#   - the unwind tables of the members named in the dropped list are left out (the caller
#     says which and why).
# Each change is anchored on text of the default script that must be there exactly once;
# when a new linker's default no longer has it, the configuration stops and names the change,
# instead of a script that silently links another way.
#
# In a configuration: include() this file and call make_product_link_script(). On its own,
# for a test: cmake -DDEFAULT_SCRIPT=<ld --verbose output> -DDROPPED=<patterns>
#                   -DOUTPUT=<script> -P ProductLinkScript.cmake

# Replaces the one occurrence of anchor in the variable text_var by replacement.
function(_link_script_change text_var change anchor replacement)
  string(FIND "${${text_var}}" "${anchor}" first)
  string(FIND "${${text_var}}" "${anchor}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    if(first EQUAL -1)
      set(how "does not hold")
    else()
      set(how "holds more than once")
    endif()
    message(FATAL_ERROR "The linker's default script (${LINK_SCRIPT_SOURCE}) ${how} the "
            "text that the change \"${change}\" of toolchain/ProductLinkScript.cmake is anchored "
            "on:\n${anchor}\nThis linker is not the one the program's link was made for: "
            "adapt the change to its default script.")
  endif()
  string(REPLACE "${anchor}" "${replacement}" text "${${text_var}}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Makes the script from verbose (the linker's --verbose output) and writes it to output
# when its text differs from what is there (so an unchanged script relinks nothing).
function(_write_product_link_script verbose dropped output)
  set(marker "==================================================\n")
  string(FIND "${verbose}" "${marker}" begin)
  string(FIND "${verbose}" "${marker}" end REVERSE)
  if(begin EQUAL -1 OR end EQUAL begin)
    message(FATAL_ERROR "${LINK_SCRIPT_SOURCE} holds no default linker script between two "
            "lines of =====.")
  endif()
  string(LENGTH "${marker}" marker_length)
  math(EXPR begin "${begin} + ${marker_length}")
  math(EXPR length "${end} - ${begin}")
  string(SUBSTRING "${verbose}" ${begin} ${length} script)

  # The bodies of the default's .CRT and .tls sections, which move into .data.
  set(crt_tables [=[
    ___crt_xc_start__ = . ;
    KEEP (*(SORT(.CRT$XC*)))  /* C initialization */
    ___crt_xc_end__ = . ;
    ___crt_xi_start__ = . ;
    KEEP (*(SORT(.CRT$XI*)))  /* C++ initialization */
    ___crt_xi_end__ = . ;
    ___crt_xl_start__ = . ;
    KEEP (*(SORT(.CRT$XL*)))  /* TLS callbacks */
    /* ___crt_xl_end__ is defined in the TLS Directory support code */
    ___crt_xp_start__ = . ;
    KEEP (*(SORT(.CRT$XP*)))  /* Pre-termination */
    ___crt_xp_end__ = . ;
    ___crt_xt_start__ = . ;
    KEEP (*(SORT(.CRT$XT*)))  /* Termination */
    ___crt_xt_end__ = . ;
]=])
  set(tls_template [=[
    ___tls_start__ = . ;
    KEEP (*(.tls$AAA))
    KEEP (*(.tls))
    KEEP (*(.tls$))
    KEEP (*(SORT(.tls$*)))
    KEEP (*(.tls$ZZZ))
    ___tls_end__ = . ;
]=])
  _link_script_change(script "no .CRT and .tls sections of their own" "\
  .CRT BLOCK(__section_alignment__) :
  {
${crt_tables}  }
  /* Windows TLS expects .tls$AAA to be at the start and .tls$ZZZ to be
     at the end of section.  This is important because _tls_start MUST
     be at the beginning of the section to enable SECREL32 relocations with TLS
     data.  */
  .tls BLOCK(__section_alignment__) :
  {
${tls_template}  }
" "")
  set(data_start "  .data BLOCK(__section_alignment__) :\n  {\n")
  _link_script_change(script "the TLS template at the start of .data" "${data_start}" "\
${data_start}\
    /* Merged here, first: the TLS template (.tls). It starts the section, so that
       section-relative (SECREL32) offsets of thread-local data stay offsets from
       _tls_start, as the loader's TLS directory expects. */
${tls_template}\
    . = ALIGN(4);
")
  set(data_end "    *(.data_cygwin_nocopy)\n")
  _link_script_change(script "the start-up tables at the end of .data" "${data_end}" "\
${data_end}\
    /* Merged here: the start-up tables (.CRT), which the start-up code walks. */
    . = ALIGN(4);
${crt_tables}\
    KEEP (*(SORT(.CRT$XD*)))  /* TLS dynamic initialisation */
")
  set(rdata_start "    *(.rdata)\n\t     *(SORT(.rdata$*))\n")
  _link_script_change(script "the unwind tables in .rdata" "${rdata_start}" "\
${rdata_start}\
    /* Merged here: the unwind tables, all but those of members that no exception passes. */
    . = ALIGN(4);
    KEEP(*crtbegin.o(.eh_frame*))
    KEEP(*(EXCLUDE_FILE(*crtbegin.o *crtend.o ${dropped}) .eh_frame*))
    KEEP(*crtend.o(.eh_frame*))
")
  _link_script_change(script "no .eh_frame section of its own" [=[
  .eh_frame BLOCK(__section_alignment__) :
  {
    KEEP(*(.eh_frame*))
  }
]=] "")
  _link_script_change(script "the dropped unwind tables discarded" [=[
     *(.gnu.lto_*)
]=] [=[
     *(.gnu.lto_*)
     *(.eh_frame*)
]=])

  if(EXISTS "${output}")
    file(READ "${output}" old)
    if(old STREQUAL script)
      return()
    endif()
  endif()
  file(WRITE "${output}" "${script}")
endfunction()

# Writes the script for the linker that the C++ compiler runs to output; dropped is the
# list of member patterns whose unwind tables are left out. PRODUCT_LINKER names the linker.
function(make_product_link_script dropped output)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld
      OUTPUT_VARIABLE linker OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(LINK_SCRIPT_SOURCE "`${linker} --verbose`")
  set(PRODUCT_LINKER ${linker} PARENT_SCOPE)
  execute_process(COMMAND ${linker} --verbose OUTPUT_VARIABLE verbose RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "`${linker} --verbose` failed (${failed}): no default linker script")
  endif()
  string(REPLACE ";" " " dropped "${dropped}")
  _write_product_link_script("${verbose}" "${dropped}" "${output}")
  # A new linker is a new default script: configure again.
  find_program(linker_path ${linker} NO_CACHE)
  if(linker_path)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${linker_path})
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(LINK_SCRIPT_SOURCE ${DEFAULT_SCRIPT})
  file(READ "${DEFAULT_SCRIPT}" verbose)
  _write_product_link_script("${verbose}" "${DROPPED}" "${OUTPUT}")
endif()
