# GoogleTest for the Windows build. Debian packages no mingw build of it, but libgtest-dev
# ships its sources, so it is compiled here with the same toolchain, as GTest::gtest.

set (googletest_source /usr/src/googletest/googletest)
if (NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message (FATAL_ERROR "GoogleTest's sources were not found in ${googletest_source} (Debian: libgtest-dev)")
endif()

set (INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory (${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
