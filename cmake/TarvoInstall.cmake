# What `cmake --install` lays out under the usual prefixes (GNUInstallDirs),
# and the Debian package that `scripts/package` makes of it with CPack:
#   bin/                       tarvo and its tools
#   share/tarvo/               the language files ("0409.rll") and help/
#   share/applications/        tarvo.desktop
#   share/icons/hicolor/       the program's icon, 32 x 32 and scalable
#   share/metainfo/            the AppStream description
# The program finds share/tarvo from its own folder (TARVO_INSTALLED_RESOURCES),
# so an installation works wherever it is unpacked. The language files add
# their own install rule where they are compiled (resources/CMakeLists.txt).

foreach(program tarvo trvc trvtool trvtool-render tarvo-nmea tarvo-wpt)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
file(GLOB help_pages ${PROJECT_SOURCE_DIR}/resources/help/tarvo_*.htm)
install(FILES ${help_pages} DESTINATION ${TARVO_INSTALL_RESOURCE_DIR}/help)
install(FILES ${desktop_dir}/tarvo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/tarvo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/tarvo.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/program.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME tarvo.png)

# The .deb: its dependencies are the shared libraries' packages as
# dpkg-shlibdeps finds them, and what the program loads by name at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR Tarvo)
set(CPACK_PACKAGE_CONTACT "Tarvo developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Map viewer and GPS companion")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvo shows vector maps in its own file format and atlases of them, finds a GPS\n\
receiver on any serial port and reads its NMEA-0183 data, follows the position on\n\
the map, keeps waypoints (MapSource .gdb and .mps), and computes road routes. With\n\
trvc (OpenStreetMap to maps), trvtool, tarvo-nmea and tarvo-wpt.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts with Cyrillic that stand in for the device's faces are loaded by
# path; Qt's platform plugins (xcb, offscreen) come with libqt6gui6, which
# dpkg-shlibdeps names. Qt's own texts (Yes/No, OK) in the user's language
# are files that no library links to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-urw-base35, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpsd")
include(CPack)
