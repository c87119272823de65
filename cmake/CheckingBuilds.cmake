# The checking builds (scripts/sanitize, scripts/fuzz): the flags go on every target, the
# toolkit's modules included, so that a report is never lost at a library boundary. Included
# before any target is made, since compile and link options reach only the targets after them.
#
# The static analysis (scripts/analyse) reads each source on its own, so it turns off the
# precompiled header and the unity batches (cmake/BuildSpeed.cmake):
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DFIRMFLOW_UNITY_BUILD=OFF.

if (FIRMFLOW_SANITIZE STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
elseif (FIRMFLOW_SANITIZE STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (FIRMFLOW_SANITIZE)
    message (FATAL_ERROR "FIRMFLOW_SANITIZE must be address, thread or empty, not '${FIRMFLOW_SANITIZE}'")
endif()

if (FIRMFLOW_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "FIRMFLOW_FUZZ needs clang (CXX=clang++-14)")
    endif()
    # Coverage for the fuzzer in everything; only the fuzz targets link libFuzzer's main.
    add_compile_options (-fsanitize=fuzzer-no-link)
endif()
