# What a Linux user installs: the program, its menu entry, its icon in the hicolor theme (the
# drawing and its sizes rendered by firmflow_icon), the AppStream metainfo that software
# centres read, and the licence; and the .deb that CPack makes of them from a Release build
# (scripts/package). The package's dependencies come from dpkg-shlibdeps.

include (GNUInstallDirs)

set (app_id com.norbane.Firmflow)
set (icon_sizes 16 24 32 48 64 128 256)
set (icon_png_dir ${generated_dir}/icons)

set (icon_pngs)
foreach (size ${icon_sizes})
    list (APPEND icon_pngs ${icon_png_dir}/${size}.png)
endforeach()

add_custom_command (
    OUTPUT ${icon_pngs}
    COMMAND firmflow_icon --png-dir ${icon_png_dir}
    DEPENDS firmflow_icon
    COMMENT "Rendering the icon's sizes"
    VERBATIM)
# Part of every build, so that the install rules find the icons; not of the checking builds,
# where the renderer would run under the sanitizers for nothing.
if (FIRMFLOW_SANITIZE OR FIRMFLOW_FUZZ)
    add_custom_target (firmflow_icons DEPENDS ${icon_pngs})
else()
    add_custom_target (firmflow_icons ALL DEPENDS ${icon_pngs})
endif()

configure_file (${PROJECT_SOURCE_DIR}/packaging/linux/${app_id}.metainfo.xml ${generated_dir}/${app_id}.metainfo.xml @ONLY)

install (TARGETS firmflow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install (FILES ${PROJECT_SOURCE_DIR}/packaging/linux/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install (FILES ${generated_dir}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install (FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
foreach (size ${icon_sizes})
    install (FILES ${icon_png_dir}/${size}.png
             DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()
install (FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/firmflow RENAME copyright)

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME firmflow)
set (CPACK_PACKAGE_VERSION ${FIRMFLOW_RELEASE_VERSION})
set (CPACK_PACKAGE_VENDOR Norbane)
set (CPACK_PACKAGE_CONTACT "Norbane <support@norbane.example>")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the Sofrex Vibrato pedal")
set (CPACK_DEBIAN_PACKAGE_DESCRIPTION "firmware updater for the Sofrex Vibrato pedal
 ${FIRMFLOW_PRODUCT_NAME} streams the firmware it carries to a Sofrex Vibrato pedal in
 update mode, connected by USB as a MIDI device, paced so that the pedal can write
 each message. It has a window and, for scripts, command forms (firmflow --help).")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_STRIP_FILES ON)
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include (CPack)
