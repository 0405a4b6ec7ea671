# The MinGW-w64 toolchain of the static Qt for 64-bit Windows
# (scripts/build-qt-windows), with the posix thread model that std::thread
# needs. The script builds Qt with it and keeps a copy in the Qt prefix, which
# the prefix's own toolchain file (lib/cmake/Qt6/qt.toolchain.cmake, used by
# <prefix>/bin/qt-cmake) loads, so a program built against that Qt uses the
# same compilers. Changing this file changes the prefix's name: Qt is built
# anew.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR /usr/bin/x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Libraries, headers and CMake packages come from the MinGW-w64 sysroot (and,
# added by Qt's toolchain file, from the Qt prefix); programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
