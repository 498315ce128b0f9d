# Cross-builds the Windows side of the platform layer with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64-posix) and runs its test programs through Wine:
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELBO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELBO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELBO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELBO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KELBO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows programs with Wine's 64-bit loader. The Wine prefix and its environment are
# set per test (tests/win/CMakeLists.txt).
find_program(KELBO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT KELBO_WINE64)
    find_program(KELBO_WINE64 NAMES wine64 wine)
endif()
if(KELBO_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KELBO_WINE64})
endif()
