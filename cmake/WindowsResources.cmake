# The Windows programs' resources: the icon (drawn from resources/firmflow.svg and rendered
# by firmflow_icon under wine at build time) and the version information, compiled with
# mingw's windres into firmflow.exe and firmflow.com alike; and the installer's script, which
# gives the installer the same icon and version (scripts/windows-package compiles it).

enable_language (RC)

set (icon_ico ${generated_dir}/firmflow.ico)
add_custom_command (
    OUTPUT ${icon_ico}
    COMMAND firmflow_icon --ico ${icon_ico}
    DEPENDS firmflow_icon
    COMMENT "Rendering the Windows icon"
    VERBATIM)
add_custom_target (firmflow_windows_icon DEPENDS ${icon_ico})

# "1.0.05" as the four numbers Windows shows: 1.0.5.0.
string (REPLACE "." ";" rc_version_parts ${FIRMFLOW_RELEASE_VERSION})
list (APPEND rc_version_parts 0 0 0 0)
list (SUBLIST rc_version_parts 0 4 rc_version_parts)
list (TRANSFORM rc_version_parts REPLACE "^0+([0-9])" "\\1")
list (JOIN rc_version_parts "," rc_version_commas)
list (JOIN rc_version_parts "." rc_version_dots)

foreach (program firmflow firmflow_console)
    get_target_property (rc_file_name ${program} OUTPUT_NAME)
    get_target_property (rc_suffix ${program} SUFFIX)
    if (NOT rc_file_name)
        set (rc_file_name ${program})
    endif()
    if (NOT rc_suffix)
        set (rc_suffix .exe)
    endif()
    set (rc_file_name ${rc_file_name}${rc_suffix})

    set (rc_file ${generated_dir}/${program}.rc)
    configure_file (${PROJECT_SOURCE_DIR}/packaging/windows/firmflow.rc.in ${rc_file} @ONLY)
    set_source_files_properties (${rc_file} PROPERTIES OBJECT_DEPENDS ${icon_ico})
    target_sources (${program} PRIVATE ${rc_file})
    add_dependencies (${program} firmflow_windows_icon)
endforeach()

configure_file (${PROJECT_SOURCE_DIR}/packaging/windows/firmflow.nsi.in ${generated_dir}/firmflow.nsi @ONLY)
