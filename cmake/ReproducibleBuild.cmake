# The same commit built twice gives the same bytes (scripts/package-twice checks it).

# The packages' builds do not write where the tree was into what they make (__FILE__ texts,
# debug information), so that one commit built in two folders gives the same bytes. ccache
# leaves the mapping's value out of its hash, so build folders still share objects.
if (CMAKE_BUILD_TYPE STREQUAL "Release")
    add_compile_options ("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()

if (WIN32)
    # The linker would stamp each program with the time it was linked: the same commit linked
    # twice would give two different files.
    add_link_options (-Wl,--no-insert-timestamp)
endif()
