# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the -posix ones, which have
# std::thread). Everything links statically, so that the programs import system DLLs only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MW_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MW_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MW_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MW_MINGW_TRIPLET}-windres)

# Our cross-built libraries (scripts/build-windows-deps.sh); MW_WINDOWS_DEPS overrides the place.
if(NOT MW_WINDOWS_DEPS)
  get_filename_component(MW_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix"
                         ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${MW_MINGW_TRIPLET} ${MW_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's static archive: its import library, which the search would prefer, pulls in zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
set(ZLIB_LIBRARY /usr/${MW_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "static zlib for Windows")
set(ZLIB_INCLUDE_DIR /usr/${MW_MINGW_TRIPLET}/include CACHE PATH "zlib headers for Windows")

# pkg-config sees the Windows libraries, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${MW_WINDOWS_DEPS}/lib/pkgconfig:/usr/${MW_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the test programs under Wine, in a prefix of the build folder.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh"
                       ABSOLUTE)
