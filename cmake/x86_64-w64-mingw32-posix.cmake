# Cross-compiles for 64-bit Windows with Debian's mingw-w64, posix thread model
# (the win32 model has no std::thread, std::mutex or std::condition_variable).
#
#   cmake -S . -B build-windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32-posix.cmake \
#         -DFIRMFLOW_WINDOWS_DEPS=<prefix from scripts/windows-deps>
#
# scripts/windows-build does exactly this.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (mingw_triple x86_64-w64-mingw32)

set (CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set (CMAKE_RC_COMPILER ${mingw_triple}-windres)

# GNU ar spends minutes on the toolkit's big-object archives; LLVM's writes the same
# archive in a fraction of a second. Fall back to the toolchain's own when LLVM is absent.
find_program (llvm_ar NAMES llvm-ar-14 llvm-ar)
find_program (llvm_ranlib NAMES llvm-ranlib-14 llvm-ranlib)
if (llvm_ar AND llvm_ranlib)
    set (CMAKE_AR ${llvm_ar} CACHE FILEPATH "Archiver")
    set (CMAKE_RANLIB ${llvm_ranlib} CACHE FILEPATH "Archive indexer")
endif()

set (CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything links the compiler's runtime (libgcc, libstdc++, winpthread) in, so a program
# runs on a Windows machine that has nothing else installed.
set (CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here (the image packer at build time, the tests under CTest) run under wine.
find_program (wine_program wine)
if (wine_program)
    set (CMAKE_CROSSCOMPILING_EMULATOR ${wine_program})
endif()
