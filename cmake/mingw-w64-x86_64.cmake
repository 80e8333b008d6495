# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix), run under
# Wine (Debian: wine), so that the CTest suite runs the Windows binaries.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw_triplet x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${_mingw_triplet}-gcc-posix ${_mingw_triplet}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${_mingw_triplet}-g++-posix ${_mingw_triplet}-g++)
if(NOT CMAKE_C_COMPILER OR NOT CMAKE_CXX_COMPILER)
  # Stopping before CMake has looked for the build tool would add a second error, about that
  # tool: look for it first, as the generator does.
  if(CMAKE_GENERATOR MATCHES "Ninja")
    find_program(CMAKE_MAKE_PROGRAM NAMES ninja-build ninja)
  else()
    find_program(CMAKE_MAKE_PROGRAM NAMES gmake make)
  endif()
  message(FATAL_ERROR "The Windows build needs MinGW-w64's compilers, which are not installed "
    "(Debian: g++-mingw-w64-x86-64-posix).")
endif()
find_program(CMAKE_RC_COMPILER NAMES ${_mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: the C++ runtime, libgcc and winpthread are linked in, so no DLL
# has to stand beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the tests in a prefix of the build's own, which a fixture (WordSortWinePrefix.cmake)
# makes and ends; without Wine the tests cannot run, and that module says so.
find_program(WORD_SORT_WINE NAMES wine)
find_program(WORD_SORT_WINEBOOT NAMES wineboot)
find_program(WORD_SORT_WINESERVER NAMES wineserver)
if(WORD_SORT_WINE AND WORD_SORT_WINEBOOT AND WORD_SORT_WINESERVER)
  set(WORD_SORT_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env "WINEPREFIX=${WORD_SORT_WINE_PREFIX}" WINEDEBUG=-all "${WORD_SORT_WINE}")
endif()
