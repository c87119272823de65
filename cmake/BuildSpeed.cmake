# What makes a build quicker without changing what it makes: the compiler cache for every
# target (set here, before any target is made), and firmflow_build_speed_for (target) for the
# precompiled toolkit header and the unity batches of the core library.

find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM)
    # The sources compile against a precompiled toolkit header (below), which ccache caches
    # only when told to accept the compiler's PCH defines and time macros.
    set (ccache_launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set (CMAKE_C_COMPILER_LAUNCHER ${ccache_launcher})
    set (CMAKE_CXX_COMPILER_LAUNCHER ${ccache_launcher})
endif()

# Every source of ours includes the toolkit's headers, which cost seconds to parse each time:
# they are parsed once, into a precompiled header (the tests' target uses the same list).
set (firmflow_toolkit_headers
     <juce_gui_basics/juce_gui_basics.h> <juce_audio_devices/juce_audio_devices.h>
     <juce_cryptography/juce_cryptography.h>)

# The toolkit's own module sources set options before they include those headers, so they
# are compiled without the precompiled header and outside the batches.
function (firmflow_build_speed_for target)
    target_precompile_headers (${target} PRIVATE ${firmflow_toolkit_headers})
    set_target_properties (${target} PROPERTIES UNITY_BUILD ${FIRMFLOW_UNITY_BUILD})
    # Xlib's macros (KeyPress, None, Status) would break the toolkit's names in any source batched after it.
    set_source_files_properties (${PROJECT_SOURCE_DIR}/src/app/window/X11Quirks.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    if (NOT WIN32)
        foreach (module juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                        juce_audio_basics juce_audio_devices juce_cryptography)
            get_target_property (module_sources juce::${module} INTERFACE_JUCE_MODULE_SOURCES)
            set_source_files_properties (${module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
        endforeach()
    endif()
endfunction()
