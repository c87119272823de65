# The built-in image, packed at build time by tools/FirmwarePacker.cpp from
# FIRMFLOW_FIRMWARE_SYX (or the deterministic stand-in) into a generated source. Included after
# the core library is defined: the image's library compiles with the core's headers.
# Sets builtin_image_syx, the packed image as a file, for the tests.

# The packer applies the program's own image check, so it links that and the toolkit's core.
add_executable (firmflow_pack tools/FirmwarePacker.cpp
                src/firmware/PedalSysexFormat.cpp src/firmware/SysexImageWalk.cpp src/firmware/FirmwareImageCheck.cpp
                src/firmware/ImageProblemText.cpp)
target_include_directories (firmflow_pack PRIVATE src)
target_compile_definitions (firmflow_pack PRIVATE JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_STANDALONE_APPLICATION=0)
target_link_libraries (firmflow_pack PRIVATE juce::juce_core juce::juce_recommended_config_flags)

set (builtin_image_cpp ${generated_dir}/ZarnVibratoFirmwareCode.cpp)
set (builtin_image_syx ${generated_dir}/builtin.syx)

if (FIRMFLOW_FIRMWARE_SYX)
    set (pack_input --image ${FIRMFLOW_FIRMWARE_SYX})
    set (pack_depends ${FIRMFLOW_FIRMWARE_SYX})
else()
    set (pack_input --stand-in 397)
    set (pack_depends)
endif()

add_custom_command (
    OUTPUT ${builtin_image_cpp} ${builtin_image_syx}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}
    COMMAND firmflow_pack --manufacturer "${FIRMFLOW_MANUFACTURER_ID}" ${pack_input}
            --syx-out ${builtin_image_syx} --cpp-out ${builtin_image_cpp}
    DEPENDS firmflow_pack ${pack_depends}
    COMMENT "Packing the built-in firmware image"
    VERBATIM)

# The built-in image is a library of its own, so that the core's sources compile while the
# packer is still being built (a generated source holds back every source of its target).
# The core uses it and hands it on; it compiles with the core's headers and definitions.
add_library (firmflow_builtin_image STATIC ${builtin_image_cpp})
target_link_libraries (firmflow_builtin_image PRIVATE firmflow_core)
target_link_libraries (firmflow_core INTERFACE firmflow_builtin_image)
