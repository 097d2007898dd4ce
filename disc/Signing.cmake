# The publisher's signature on every program and DLL that reaches the player's PC. Windows
# 11's Smart App Control blocks unsigned programs and DLLs of unknown reputation outright,
# and SmartScreen warns of an unknown publisher when the disc's image was downloaded; a
# program signed by a certificate of a trusted CA runs, with the publisher named.
#
# Two environment variables at configure time turn it on (scripts/build.sh configures at
# every build, so they reach it from the caller of build, run and test):
#   SIGN_PKCS12         the PKCS#12 file with the code-signing certificate, its chain and key
#   SIGN_PASSWORD_FILE  a file of one line, that file's password (LF or CRLF at its end)
#   SIGN_TIMESTAMP_URL  optional: an RFC 3161 timestamp server
#   SIGN_TSA_CERTS, SIGN_TSA_KEY  optional, for offline tests: osslsigncode's own
#                       timestamp answerer with this certificate chain and key
# Only paths are kept (in ${SIGNING_SETTINGS}, never in the cache): the password is read by
# openssl and osslsigncode from its file, never passed on a command line.
#
# Sets PRODUCT_SIGNED, SIGNING_SETTINGS (a file that exists in both cases and changes when
# the settings or the certificate change: the rules that sign depend on it) and
# SIGN_COMMAND (the command that signs in place the file named after it, for makensis).

set(SIGNING_SETTINGS ${CMAKE_BINARY_DIR}/signing-settings.sh)
set(SIGN_COMMAND "bash \"${PRODUCT_ROOT}/disc/sign-program.sh\" \"${SIGNING_SETTINGS}\"")
# Without a timestamp server, signed with a fixed signing time, the disc's release
# (DISC_RELEASE_EPOCH, from its settings' release_date), so that such a build gives the same
# bytes every time; with one, at the time of the signing, which the server's timestamp
# states. Windows takes the time that counts from the timestamp, or the current time when
# there is none.

# signing_commands(VAR INPUT OUTPUT): in VAR, the commands that write OUTPUT: INPUT signed,
# or in an unsigned build INPUT as it is. The rule that runs them depends on
# ${SIGNING_SETTINGS}, so that a change of the settings makes OUTPUT again.
function(signing_commands var input output)
  if(PRODUCT_SIGNED)
    set(commands COMMAND bash ${PRODUCT_ROOT}/disc/sign-program.sh ${SIGNING_SETTINGS} ${input} ${output})
  else()
    set(commands COMMAND ${CMAKE_COMMAND} -E copy ${input} ${output})
  endif()
  set(${var} ${commands} PARENT_SCOPE)
endfunction()

# The certificate's dates against the release and now, in seconds since 1970, UTC.
# signing_epoch_from_text(VAR "YYYY-MM-DD hh:mm:ss"): that UTC time in seconds, from the
# count of days since 1970-03-01 in whole 400-year cycles of the Gregorian calendar.
function(signing_epoch_from_text var text)
  if(NOT text MATCHES "^([0-9]+)-([0-9]+)-([0-9]+) ([0-9]+):([0-9]+):([0-9]+)$")
    message(FATAL_ERROR "not a date: ${text}")
  endif()
  set(year ${CMAKE_MATCH_1})
  math(EXPR month "${CMAKE_MATCH_2} + 9")  # March is month 0 of a year that ends in February
  if(month GREATER_EQUAL 12)
    math(EXPR month "${month} - 12")
  else()
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR days "${era} * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4
                  - ${year_of_era} / 100 + (153 * ${month} + 2) / 5 + ${CMAKE_MATCH_3} - 1
                  - 719468")
  math(EXPR seconds "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60
                     + ${CMAKE_MATCH_6}")
  set(${var} ${seconds} PARENT_SCOPE)
endfunction()
# string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set: unset for the
# clock, set to format a given time.
function(signing_now var)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  unset(ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${var} ${now} PARENT_SCOPE)
endfunction()
function(signing_text_from_epoch var epoch)
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP text "%Y-%m-%d %H:%M:%S UTC" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${var} "${text}" PARENT_SCOPE)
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

# The password file: one line, whose line end (LF, or CRLF as Windows editors write it) is
# not part of the password; an empty password and more lines are refused here, where
# openssl would say "wrong password" and osslsigncode would read the lines as one password.
# A shell measures the file, so that the password never reaches CMake: it prints the
# password's length in bytes, or the fault. osslsigncode drops every CR and LF at the end,
# so a password ending in CR could not be given to both tools alike.
execute_process(COMMAND bash -c [=[
  size=$(wc -c <"$1")
  case $(tail -c 2 "$1" | od -An -tx1 | tr -d ' \n') in
    *0d0a) size=$((size - 2)) ;;
    *0a) size=$((size - 1)) ;;
  esac
  if [ "$size" -eq 0 ]; then echo empty
  elif [ "$(head -c "$size" "$1" | tr -cd '\n' | wc -c)" -ne 0 ]; then echo lines
  elif [ "$(head -c "$size" "$1" | tail -c 1 | od -An -tx1 | tr -d ' \n')" = 0d ]; then echo cr
  else echo "$size"
  fi]=] _ ${sign_password_file}
  RESULT_VARIABLE result OUTPUT_VARIABLE password_length OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result STREQUAL "0" OR password_length STREQUAL "")
  message(FATAL_ERROR "SIGN_PASSWORD_FILE (${sign_password_file}) cannot be read")
elseif(password_length STREQUAL "empty")
  message(FATAL_ERROR "SIGN_PASSWORD_FILE (${sign_password_file}) holds an empty password: "
          "the file must hold the password of SIGN_PKCS12 on its one line")
elseif(password_length STREQUAL "lines")
  message(FATAL_ERROR "SIGN_PASSWORD_FILE (${sign_password_file}) has more than one line: "
          "it must hold only the password of SIGN_PKCS12, on one line")
elseif(password_length STREQUAL "cr")
  message(FATAL_ERROR "SIGN_PASSWORD_FILE (${sign_password_file}): the password ends in a "
          "carriage return, which osslsigncode does not read as part of it")
endif()

# The certificate is checked here, so that a wrong one stops the build before anything is
# built: the password opens the file, which holds a key and a certificate for code signing.
# openssl reads the password, without its line end, from a pipe; osslsigncode reads the
# file itself and drops the line end. Files made by older tools use ciphers that OpenSSL 3
# keeps in its legacy provider.
set(pkcs12_legacy "")
foreach(legacy "" -legacy)
  execute_process(COMMAND head -c ${password_length} ${sign_password_file}
                  COMMAND ${OPENSSL} pkcs12 ${legacy} -in ${sign_pkcs12} -passin stdin -info -noout
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE info)
  if(result STREQUAL "0")
    set(pkcs12_legacy ${legacy})
    break()
  endif()
endforeach()
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "SIGN_PKCS12 (${sign_pkcs12}) cannot be opened with the password in "
          "SIGN_PASSWORD_FILE (${sign_password_file}): a wrong password, or not a PKCS#12 file")
endif()
if(NOT info MATCHES "Key ?bag" OR NOT info MATCHES "Certificate bag")
  message(FATAL_ERROR "SIGN_PKCS12 (${sign_pkcs12}) must hold the code-signing certificate "
          "and its private key")
endif()
execute_process(COMMAND head -c ${password_length} ${sign_password_file}
                COMMAND ${OPENSSL} pkcs12 ${pkcs12_legacy} -in ${sign_pkcs12} -passin stdin
                        -nokeys -clcerts
                COMMAND ${OPENSSL} x509 -noout -ext extendedKeyUsage -startdate -enddate
                        -dateopt iso_8601
                RESULT_VARIABLE result OUTPUT_VARIABLE certificate ERROR_QUIET)
if(NOT certificate MATCHES "Code Signing")
  message(FATAL_ERROR "The certificate in SIGN_PKCS12 (${sign_pkcs12}) is not for code "
          "signing (its extended key usage names no Code Signing)")
endif()

# The certificate must be valid when Windows checks the signature. A signature without a
# timestamp gives the disc's release (DISC_RELEASE_EPOCH) as its signing time and is
# checked at the player's clock, which is past the release and past this build; a
# timestamp dates the signature with the server's time, now, and Windows checks the
# certificate at that time. So the certificate must be valid at the release, and now as
# well unless the build is untimestamped and made before the release.
string(REGEX MATCH "notBefore=([0-9-]+ [0-9:]+)Z" match "${certificate}")
set(not_before_text "${CMAKE_MATCH_1}")
string(REGEX MATCH "notAfter=([0-9-]+ [0-9:]+)Z" match "${certificate}")
set(not_after_text "${CMAKE_MATCH_1}")
if(not_before_text STREQUAL "" OR not_after_text STREQUAL "")
  message(FATAL_ERROR "The validity of the certificate in SIGN_PKCS12 (${sign_pkcs12}) "
          "cannot be read")
endif()
signing_epoch_from_text(not_before "${not_before_text}")
signing_epoch_from_text(not_after "${not_after_text}")
signing_now(now)
# check_valid_at(TIME WHAT): stops the configuration when the certificate is not valid at
# TIME, WHAT telling the user what that time is.
function(check_valid_at time)
  string(CONCAT what ${ARGN})
  if(time LESS not_before)
    set(fault "it is not yet valid at")
  elseif(time GREATER not_after)
    set(fault "it has expired by")
  else()
    return()
  endif()
  signing_text_from_epoch(text ${time})
  message(FATAL_ERROR "The code-signing certificate in SIGN_PKCS12 (${sign_pkcs12}) is valid "
          "from ${not_before_text} UTC to ${not_after_text} UTC: ${fault} ${text}, ${what}")
endfunction()
if(NOT sign_timestamp_url STREQUAL "" OR NOT sign_tsa_certs STREQUAL "")
  check_valid_at(${DISC_RELEASE_EPOCH} "the disc's release, its settings' release_date at noon UTC")
  check_valid_at(${now} "now, the time at which the timestamp server signs, which every "
                 "signature gives as its signing time")
else()
  check_valid_at(${DISC_RELEASE_EPOCH} "the disc's release, its settings' release_date at noon UTC, "
                 "which every signature gives as its signing time")
  if(now GREATER DISC_RELEASE_EPOCH)
    check_valid_at(${now} "now: a signature without a timestamp is checked at the time the "
                   "program runs, which is past the disc's release")
  endif()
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
