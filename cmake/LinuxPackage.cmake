# What a Linux user installs: the program, its menu entry, its icon in the hicolor theme (the
# drawing and its sizes rendered by firmflow_icon), the AppStream metainfo that software
# centres read, and the licence; and the .deb and the .rpm (Fedora, openSUSE) that CPack
# makes of the same files from a Release build (scripts/package). The packages' dependencies
# come from dpkg-shlibdeps and from rpmbuild's own scan of the program.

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

set (CPACK_GENERATOR DEB RPM)
set (CPACK_PACKAGE_NAME firmflow)
set (CPACK_PACKAGE_VERSION ${FIRMFLOW_RELEASE_VERSION})
set (CPACK_PACKAGE_VENDOR Norbane)
set (CPACK_PACKAGE_CONTACT "Norbane <support@norbane.example>")
set (CPACK_PACKAGE_HOMEPAGE_URL "https://norbane.example/firmflow")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the Sofrex Vibrato pedal")
set (package_description "${FIRMFLOW_PRODUCT_NAME} streams the firmware it carries to a Sofrex Vibrato pedal in
update mode, connected by USB as a MIDI device, paced so that the pedal can write
each message. It has a window and, for scripts, command forms (firmflow --help).")
string (REPLACE "\n" "\n " package_description_deb "${package_description}")
set (CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n ${package_description_deb}")
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set (CPACK_RPM_FILE_NAME RPM-DEFAULT)
set (CPACK_RPM_PACKAGE_LICENSE GPL-3.0-only)
set (CPACK_RPM_PACKAGE_GROUP "Applications/Multimedia")
set (CPACK_RPM_PACKAGE_DESCRIPTION "${package_description}")
set (CPACK_RPM_PACKAGE_AUTOREQ ON)
set (CPACK_RPM_PACKAGE_AUTOPROV OFF)
# Folders that the system's own packages own (filesystem, hicolor-icon-theme) stay theirs.
set (CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
     /usr/share/applications /usr/share/metainfo /usr/share/icons /usr/share/icons/hicolor
     /usr/share/icons/hicolor/scalable /usr/share/icons/hicolor/scalable/apps)
foreach (size ${icon_sizes})
    list (APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
          /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
# The same bytes from every build of a commit: the times are the commit's (SOURCE_DATE_EPOCH,
# which scripts/package sets), no build host, and none of Fedora's /usr/lib/.build-id links,
# which the .deb does not have either.
set (CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

set (CPACK_STRIP_FILES ON)
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include (CPack)
