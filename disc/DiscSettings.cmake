# The disc the product tree makes: its settings file (DISC_SETTINGS, by default the Norvaly
# demo disc's norvaly/norvaly.ini) is checked and turned into the headers, the manifest, the
# setup's defines and the disc's text files in ${DISC_SETTINGS_DIR} at configure time, so
# that a bad settings file stops the configuration and nothing is built. The sources
# include them as "disc/DiscSettings.h" from ${DISC_INCLUDE_DIR}.
set(DISC_SETTINGS ${PRODUCT_ROOT}/norvaly/norvaly.ini CACHE FILEPATH
    "The settings file of the disc to build (see README.md, Make a disc for your own game)")
get_filename_component(DISC_SETTINGS "${DISC_SETTINGS}" ABSOLUTE)
# Debian's own Python, which scripts/bootstrap.sh installs.
find_program(DISC_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(DISC_INCLUDE_DIR ${CMAKE_BINARY_DIR}/disc-settings)
set(DISC_SETTINGS_DIR ${DISC_INCLUDE_DIR}/disc)
execute_process(COMMAND ${DISC_PYTHON} ${PRODUCT_ROOT}/disc/DiscSettings.py ${DISC_SETTINGS}
                        ${DISC_SETTINGS_DIR}
                RESULT_VARIABLE disc_result ERROR_VARIABLE disc_faults)
if(NOT disc_result EQUAL 0)
  # Indented, CMake prints each line as it is instead of wrapping it.
  string(REPLACE "\n" "\n  " disc_faults "  ${disc_faults}")
  message(FATAL_ERROR "The disc's settings are refused:\n${disc_faults}")
endif()
include(${DISC_SETTINGS_DIR}/DiscSettings.cmake)
# The generator's own modules (read, check, model, emit) make the files again when they change.
file(GLOB disc_settings_modules CONFIGURE_DEPENDS ${PRODUCT_ROOT}/disc/settings/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DISC_SETTINGS}
             ${PRODUCT_ROOT}/disc/DiscSettings.py ${disc_settings_modules}
             ${PRODUCT_ROOT}/res/art/make_art.py
             ${PRODUCT_ROOT}/res/INSTALL.manifest.in
             ${DISC_README_TEMPLATE} ${DISC_LANGUAGE_FILES} ${DISC_GAME_FILES})
