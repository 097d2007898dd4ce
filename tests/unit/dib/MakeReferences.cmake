# ImageMagick's decoding of every file of the BMP suite: OUT/<g|q|b>/<name>.rgb holds the
# pixels top-down as R, G, B bytes. Files that ImageMagick cannot read get no reference.
# Usage: cmake -DSUITE=dir -DOUT=dir -DSTAMP=file -P MakeReferences.cmake
set(convert /usr/bin/convert)
if(NOT EXISTS ${convert})
  message(FATAL_ERROR "ImageMagick's ${convert} is missing (Debian package imagemagick)")
endif()
file(GLOB files RELATIVE ${SUITE} ${SUITE}/*/*.bmp)
foreach(relative ${files})
  string(REGEX REPLACE "\\.bmp$" ".rgb" target ${OUT}/${relative})
  get_filename_component(folder ${target} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${convert} ${SUITE}/${relative} -depth 8 rgb:${target}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    file(REMOVE ${target})
  endif()
endforeach()
file(TOUCH ${STAMP})
