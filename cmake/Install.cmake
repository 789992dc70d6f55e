# Installation and the Debian package.
#
#   <prefix>/lib/zentile/        ZentileMaster (with GUISkin/ beside it), zentilectl, zentile-boxsim, zentile-align
#   <prefix>/bin/                zentile-control-center, zentilectl, zentile-boxsim, zentile-align: links into lib/zentile
#   <prefix>/share/applications  the desktop entries of the control centre and of the wall alignment
#   <prefix>/share/icons/hicolor its icon, drawn by the skin generator
#   <prefix>/share/man/man1      zentile-control-center.1, zentilectl.1, zentile-boxsim.1, zentile-align.1, gzipped
#   <prefix>/share/metainfo      the AppStream metadata software centres list the program by
#   <prefix>/share/doc/zentile   copyright, changelog (gzipped)
#   <prefix>/lib/udev/rules.d    the rule for the boxes' USB-to-UART bridge
#   <prefix>/share/bash-completion/completions  zentilectl's completion
#   <prefix>/lib/zentile/zentiled, <prefix>/bin/zentiled  the MQTT service, its man page zentiled.1
#   <prefix>/lib/systemd/system  zentiled.service (started only once /etc/zentile/zentiled.conf exists)
#   <prefix>/share/doc/zentile/examples  zentiled.conf, a commented sample configuration
#
# The control centre finds its skin folder beside the program file it runs
# from; the links in bin/ resolve to lib/zentile, so nothing in bin/ needs a
# skin folder of its own. KorvanInstaller is not installed: it is the launcher
# of an installation medium and starts the programs that lie beside it there.
# The Windows build ships as a zip instead (scripts/build-windows --zip).
if(ZENTILE_UNIT_ONLY OR NOT ZENTILE_LINUX_BACKENDS)
  return()
endif()

set(ZT_INSTALL_PROGRAM_DIR lib/zentile)
set(_zt_pkg ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS ZentileMaster zentilectl zentile-boxsim zentile-align zentiled
  RUNTIME DESTINATION ${ZT_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/skins/GUISkin DESTINATION ${ZT_INSTALL_PROGRAM_DIR})

# Relative links, made in the build tree and installed as links.
set(_zt_links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${_zt_links})
foreach(pair "zentile-control-center:ZentileMaster" "zentilectl:zentilectl" "zentile-boxsim:zentile-boxsim"
             "zentile-align:zentile-align" "zentiled:zentiled")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 _zt_name)
  list(GET pair 1 _zt_target)
  file(CREATE_LINK ../${ZT_INSTALL_PROGRAM_DIR}/${_zt_target} ${_zt_links}/${_zt_name} SYMBOLIC)
  install(FILES ${_zt_links}/${_zt_name} DESTINATION bin)
endforeach()

install(FILES ${_zt_pkg}/zentile-control-center.desktop ${_zt_pkg}/zentile-align.desktop
  DESTINATION share/applications)
install(DIRECTORY ${_zt_pkg}/icons/hicolor DESTINATION share/icons)

# Man pages and the changelog are installed compressed, reproducibly (gzip -n
# keeps no name or time stamp).
set(_zt_gz ${CMAKE_BINARY_DIR}/install-gz)
set(_zt_gz_files)
foreach(source man/zentile-control-center.1 man/zentilectl.1 man/zentile-boxsim.1 man/zentile-align.1
               man/zentiled.1 debian/changelog)
  get_filename_component(_zt_name ${source} NAME)
  add_custom_command(OUTPUT ${_zt_gz}/${_zt_name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_zt_gz}
    COMMAND gzip -9nc ${_zt_pkg}/${source} > ${_zt_gz}/${_zt_name}.gz
    DEPENDS ${_zt_pkg}/${source}
    VERBATIM)
  list(APPEND _zt_gz_files ${_zt_gz}/${_zt_name}.gz)
endforeach()
add_custom_target(zt_compressed_docs ALL DEPENDS ${_zt_gz_files})
install(FILES ${_zt_gz}/zentile-control-center.1.gz ${_zt_gz}/zentilectl.1.gz ${_zt_gz}/zentile-boxsim.1.gz
  ${_zt_gz}/zentile-align.1.gz ${_zt_gz}/zentiled.1.gz DESTINATION share/man/man1)
install(FILES ${_zt_gz}/changelog.gz ${_zt_pkg}/debian/copyright DESTINATION share/doc/zentile)
install(FILES ${_zt_pkg}/metainfo/com.zentile.controlcenter.metainfo.xml DESTINATION share/metainfo)
install(FILES ${_zt_pkg}/udev/70-zentile.rules DESTINATION lib/udev/rules.d)
install(FILES ${_zt_pkg}/completion/zentilectl DESTINATION share/bash-completion/completions)
install(FILES ${_zt_pkg}/systemd/zentiled.service DESTINATION lib/systemd/system)
install(FILES ${_zt_pkg}/zentiled.conf DESTINATION share/doc/zentile/examples)

# --------------------------------------------------------------- package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentile)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zentile")
set(CPACK_PACKAGE_CONTACT "Zentile software team <software@zentile.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control software for Zentile video-wall controller boxes")
set(CPACK_PACKAGE_DESCRIPTION
"Zentile controller boxes take one video signal and drive two or four
monitors as one large desktop or as copies. This package holds the control
centre (Korvan Control Center), which finds up to six boxes on their serial
ports and sets their display mode, resolutions, frame rate, clock sync,
limits, bezel compensation and IDs; zentilectl, the same on the command line;
zentile-align (Zentile Wall Alignment), which sets the bezel compensation by
eye with a full-screen pattern on the wall itself; zentile-boxsim, simulated
boxes for trying everything without hardware; zentiled, a service that puts
the boxes of a PC on an MQTT broker (with Home Assistant discovery); and a
udev rule that gives the boxes' USB-to-UART bridges to the group dialout.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mosquitto, mosquitto-clients")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_zt_pkg}/debian/postinst ${_zt_pkg}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
