# Cross-builds for 64-bit Windows with Debian's MinGW-w64 toolchain (posix threads: the framework
# uses std::thread and std::mutex). The tests run under Wine.
#
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTEV_WINDOWS_DEPS=build/windows-deps/prefix
#
# TEV_WINDOWS_DEPS is the prefix scripts/windows-deps.sh builds libpng, libjpeg, pugixml and
# GoogleTest into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TEV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TEV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TEV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TEV_MINGW_TRIPLE}-windres)
# binutils' archiver takes minutes over the framework's objects, llvm's a fraction of a second.
find_program(TEV_LLVM_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(TEV_LLVM_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)
set(CMAKE_AR ${TEV_LLVM_AR} CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${TEV_LLVM_RANLIB} CACHE FILEPATH "" FORCE)

# Only the cross libraries: the host's headers and archives are for another system.
if(TEV_WINDOWS_DEPS)
  get_filename_component(TEV_WINDOWS_DEPS "${TEV_WINDOWS_DEPS}" ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TEV_MINGW_TRIPLE} ${TEV_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Variables a try_compile run needs to see the same toolchain.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TEV_WINDOWS_DEPS)

# The framework's CMake functions and its code generator come from the host's package; the tool it
# runs at build time (juceaide) is a host program, which is what a cross build needs.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

# One self-contained executable each: no MinGW runtime DLLs to ship or to find under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the tests under Wine, in a prefix of the build folder's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)

# The Windows check builds as "Checked": -O1 without debug information, the framework's
# assertions on (no NDEBUG). GNU ld takes minutes per executable over the sections of the -O0 -g
# objects a Debug build makes (the framework adds those flags to Debug itself).
# The framework defines NDEBUG for every build type but Debug: undefined again after it.
set(CMAKE_C_FLAGS_CHECKED "-O1 -UNDEBUG -U_NDEBUG" CACHE STRING "Flags of the Checked build type")
set(CMAKE_CXX_FLAGS_CHECKED "-O1 -UNDEBUG -U_NDEBUG" CACHE STRING "Flags of the Checked build type")
set(CMAKE_EXE_LINKER_FLAGS_CHECKED "" CACHE STRING "Flags of the Checked build type")
set(CMAKE_SHARED_LINKER_FLAGS_CHECKED "" CACHE STRING "Flags of the Checked build type")
set(CMAKE_STATIC_LINKER_FLAGS_CHECKED "" CACHE STRING "Flags of the Checked build type")
set(CMAKE_MODULE_LINKER_FLAGS_CHECKED "" CACHE STRING "Flags of the Checked build type")

# MinGW's zlib comes as an archive and as a DLL's import library: the archive, for -static.
set(ZLIB_USE_STATIC_LIBS ON)
