# Fails unless ImageMagick decodes the bitmap file BMP into exactly the RGB bytes of RGB.
# Usage: cmake -DBMP=file -DRGB=file -P CompareWithImageMagick.cmake
execute_process(COMMAND /usr/bin/convert ${BMP} -depth 8 rgb:${BMP}.decoded.rgb
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ImageMagick cannot read ${BMP}: ${errors}")
endif()
file(SHA256 ${BMP}.decoded.rgb decoded)
file(SHA256 ${RGB} expected)
if(NOT decoded STREQUAL expected)
  message(FATAL_ERROR "ImageMagick reads other pixels from ${BMP} than ${RGB} holds")
endif()
message(STATUS "ImageMagick reads the expected pixels from ${BMP}")
