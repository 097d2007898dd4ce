# The publisher's signature on every program and DLL that reaches the player's PC. Windows
# 11's Smart App Control blocks unsigned programs and DLLs of unknown reputation outright,
# and SmartScreen warns of an unknown publisher when the disc's image was downloaded; a
# program signed by a certificate of a trusted CA runs, with the publisher named.
#
# Two environment variables at configure time turn it on (scripts/build.sh configures at
# every build, so they reach it from the caller of build, run and test):
#   SIGN_PKCS12         the PKCS#12 file with the code-signing certificate, its chain and key
#   SIGN_PASSWORD_FILE  a file whose first line is that file's password
#   SIGN_TIMESTAMP_URL  optional: an RFC 3161 timestamp server
#   SIGN_TSA_CERTS, SIGN_TSA_KEY  optional, for offline tests: osslsigncode's own
#                       timestamp answerer with this certificate chain and key
# Only paths are kept (in ${SIGNING_SETTINGS}, never in the cache): the password is read by
# openssl and osslsigncode from its file, never passed on a command line.
#
# Sets PRODUCT_SIGNED, SIGNING_SETTINGS (a file that exists in both cases and changes when
# the settings or the certificate change: targets that are signed depend on it) and
# SIGN_COMMAND (the command that signs the files named after it, for makensis).

set(SIGNING_SETTINGS ${CMAKE_BINARY_DIR}/signing-settings.sh)
set(SIGN_COMMAND "bash \"${PRODUCT_ROOT}/disc/sign-program.sh\" \"${SIGNING_SETTINGS}\"")
# Signed with a fixed signing time, the disc's release (DISC_RELEASE_EPOCH), so that a
# build without timestamps gives the same bytes every time; Windows takes the time that
# counts from the timestamp, or the current time when there is none.

# sign_after_build(TARGET): the target's file signed as its last post-build step. Call it
# after the target's other post-build steps, which run in the order they were added.
function(sign_after_build target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SIGNING_SETTINGS})
  if(PRODUCT_SIGNED)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND bash ${PRODUCT_ROOT}/disc/sign-program.sh ${SIGNING_SETTINGS} $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

set(sign_pkcs12 "$ENV{SIGN_PKCS12}")
set(sign_password_file "$ENV{SIGN_PASSWORD_FILE}")
set(sign_timestamp_url "$ENV{SIGN_TIMESTAMP_URL}")
set(sign_tsa_certs "$ENV{SIGN_TSA_CERTS}")
set(sign_tsa_key "$ENV{SIGN_TSA_KEY}")

if(sign_pkcs12 STREQUAL "" AND sign_password_file STREQUAL "")
  set(PRODUCT_SIGNED FALSE)
  message(NOTICE "Unsigned build (SIGN_PKCS12 and SIGN_PASSWORD_FILE not set): Windows 11's "
          "Smart App Control will block every program on this disc, and SmartScreen will warn "
          "of an unknown publisher when its image was downloaded.")
  file(CONFIGURE OUTPUT ${SIGNING_SETTINGS} CONTENT "# unsigned\n")
  return()
endif()

set(PRODUCT_SIGNED TRUE)
if(sign_pkcs12 STREQUAL "" OR sign_password_file STREQUAL "")
  message(FATAL_ERROR "Signing needs both SIGN_PKCS12 (the PKCS#12 file with the "
          "code-signing certificate and its key) and SIGN_PASSWORD_FILE (a file holding its "
          "password); only one is set")
endif()
foreach(setting SIGN_PKCS12 SIGN_PASSWORD_FILE SIGN_TSA_CERTS SIGN_TSA_KEY)
  string(TOLOWER ${setting} name)
  set(path "${${name}}")
  if(NOT path STREQUAL "")
    get_filename_component(path "${path}" ABSOLUTE)
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
      message(FATAL_ERROR "${setting} names ${path}, which is not a file")
    endif()
    set(${name} "${path}")
  endif()
endforeach()
if(sign_tsa_certs STREQUAL "" AND NOT sign_tsa_key STREQUAL ""
   OR NOT sign_tsa_certs STREQUAL "" AND sign_tsa_key STREQUAL "")
  message(FATAL_ERROR "SIGN_TSA_CERTS and SIGN_TSA_KEY (the offline timestamp authority) "
          "go together; only one is set")
endif()

include(${PRODUCT_ROOT}/toolchain/FindWorkingProgram.cmake)
find_working_program(OSSLSIGNCODE osslsigncode --version osslsigncode)
find_working_program(OPENSSL openssl version openssl)

# The certificate is checked here, so that a wrong one stops the build before anything is
# built: the password opens the file, which holds a key and a certificate for code signing.
# openssl reads the password from its file (file:), as osslsigncode will. Files made by
# older tools use ciphers that OpenSSL 3 keeps in its legacy provider.
set(pkcs12_legacy "")
execute_process(COMMAND ${OPENSSL} pkcs12 -in ${sign_pkcs12} -passin file:${sign_password_file}
                        -info -noout
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE info)
if(NOT result STREQUAL "0")
  execute_process(COMMAND ${OPENSSL} pkcs12 -legacy -in ${sign_pkcs12}
                          -passin file:${sign_password_file} -info -noout
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE info)
  set(pkcs12_legacy -legacy)
endif()
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "SIGN_PKCS12 (${sign_pkcs12}) cannot be opened with the password in "
          "SIGN_PASSWORD_FILE (${sign_password_file}): a wrong password, or not a PKCS#12 file")
endif()
if(NOT info MATCHES "Key ?bag" OR NOT info MATCHES "Certificate bag")
  message(FATAL_ERROR "SIGN_PKCS12 (${sign_pkcs12}) must hold the code-signing certificate "
          "and its private key")
endif()
execute_process(COMMAND ${OPENSSL} pkcs12 ${pkcs12_legacy} -in ${sign_pkcs12}
                        -passin file:${sign_password_file} -nokeys -clcerts
                COMMAND ${OPENSSL} x509 -noout -ext extendedKeyUsage
                RESULT_VARIABLE result OUTPUT_VARIABLE usage ERROR_QUIET)
if(NOT usage MATCHES "Code Signing")
  message(FATAL_ERROR "The certificate in SIGN_PKCS12 (${sign_pkcs12}) is not for code "
          "signing (its extended key usage names no Code Signing)")
endif()

# The settings as shell assignments for disc/sign-program.sh, each value in single quotes.
# The certificate's hash makes a new certificate under the same name sign again.
file(SHA256 ${sign_pkcs12} pkcs12_hash)
set(settings "# signed; certificate sha256 ${pkcs12_hash}\n")
foreach(pair "pkcs12;${sign_pkcs12}" "password_file;${sign_password_file}"
             "timestamp_url;${sign_timestamp_url}" "tsa_certs;${sign_tsa_certs}"
             "tsa_key;${sign_tsa_key}" "description;${DISC_ENTRY_NAME}" "signing_time;${DISC_RELEASE_EPOCH}"
             "osslsigncode;${OSSLSIGNCODE}")
  list(GET pair 0 name)
  list(SUBLIST pair 1 -1 value)
  string(REPLACE "'" "'\\''" value "${value}")
  string(APPEND settings "${name}='${value}'\n")
endforeach()
file(CONFIGURE OUTPUT ${SIGNING_SETTINGS} CONTENT "${settings}")
message(NOTICE "Signed build: every program and DLL of the disc signed with ${sign_pkcs12}")
