# Thumbnails of plain JPEG pictures are decoded block by block through the JPEG library's inner
# modules (src/core/image/SparseJpeg.cpp), which only a library of a known version and layout offers:
# libjpeg-turbo from KELBO_JPEG_KNOWN_FROM up to KELBO_JPEG_KNOWN_BELOW (2.0 to 3.1) with the 6.2
# interface, with the members that decoder uses. JpegInnerModules.cpp compiles only with such a library.
#
# Sets KELBO_JPEG_INNER_MODULES_KNOWN, and KELBO_JPEG_HEADER_FILES to the library's headers the check
# read. The result stays in the cache beside what it was found for (the check, the range, the headers'
# contents, the compiler): when any of these changes, the check runs again. The check and the headers
# are configure dependencies, so a new version of the library reconfigures the build by itself.
# LIBJPEG_INCLUDE_DIRS names the library's folders (empty: the compiler's own).

set(KELBO_JPEG_KNOWN_FROM 2000000)  # libjpeg-turbo 2.0.0
set(KELBO_JPEG_KNOWN_BELOW 3002000) # libjpeg-turbo 3.2.0

set(_kelbo_jpeg_check ${CMAKE_CURRENT_LIST_DIR}/JpegInnerModules.cpp)
file(READ ${_kelbo_jpeg_check} _kelbo_jpeg_source)
set(_kelbo_jpeg_identity "${_kelbo_jpeg_source}|${KELBO_JPEG_KNOWN_FROM}|${KELBO_JPEG_KNOWN_BELOW}|"
                         "${CMAKE_CXX_COMPILER}|${CMAKE_CXX_COMPILER_VERSION}")
set(KELBO_JPEG_HEADER_FILES "")
foreach(header jpeglib.h jconfig.h jmorecfg.h jpegint.h)
    unset(_kelbo_jpeg_header)
    find_file(_kelbo_jpeg_header ${header} HINTS ${LIBJPEG_INCLUDE_DIRS} NO_CACHE)
    if(_kelbo_jpeg_header)
        file(SHA256 ${_kelbo_jpeg_header} _kelbo_jpeg_hash)
        string(APPEND _kelbo_jpeg_identity "|${_kelbo_jpeg_header}|${_kelbo_jpeg_hash}")
        list(APPEND KELBO_JPEG_HEADER_FILES ${_kelbo_jpeg_header})
    endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kelbo_jpeg_check} ${KELBO_JPEG_HEADER_FILES})
string(SHA256 _kelbo_jpeg_identity "${_kelbo_jpeg_identity}")
if(NOT _kelbo_jpeg_identity STREQUAL "${KELBO_JPEG_INNER_MODULES_CHECKED}")
    unset(KELBO_JPEG_INNER_MODULES_KNOWN CACHE)
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_INCLUDES ${LIBJPEG_INCLUDE_DIRS})
set(CMAKE_REQUIRED_DEFINITIONS -DKELBO_JPEG_KNOWN_FROM=${KELBO_JPEG_KNOWN_FROM}
                               -DKELBO_JPEG_KNOWN_BELOW=${KELBO_JPEG_KNOWN_BELOW})
check_cxx_source_compiles("${_kelbo_jpeg_source}" KELBO_JPEG_INNER_MODULES_KNOWN)
unset(CMAKE_REQUIRED_INCLUDES)
unset(CMAKE_REQUIRED_DEFINITIONS)
set(KELBO_JPEG_INNER_MODULES_CHECKED ${_kelbo_jpeg_identity} CACHE INTERNAL
    "What KELBO_JPEG_INNER_MODULES_KNOWN was found for")
