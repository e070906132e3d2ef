# SPDX-License-Identifier: GPL-3.0-or-later
# The installed tree, as a desktop expects it:
#   bin/fireworks
#   share/fireworks/                    the build's assets (the firework sounds it made, the fonts)
#   share/applications/ID.desktop       the menu entry
#   share/icons/hicolor/NxN/apps/ID.png, share/icons/hicolor/scalable/apps/ID.svg
#   share/metainfo/ID.metainfo.xml      for software centres
#   share/locale/LANG/LC_MESSAGES/fireworks.mo   the catalogues of the toy's languages
#   share/man/man6/fireworks.6.gz, share/doc/fireworks/{copyright,changelog.Debian.gz}
# With FIREWORKS_DEBIAN (scripts/package.sh) the tree is the Debian package's: the Andika fonts are
# links to Debian's fonts-sil-andika (the same files), OFL.txt is left out (the copyright file
# holds its text), and lintian is told which of its tags do not fit a program's own data.
# The program finds its assets as ../share/fireworks from its own folder, so the two folder names
# are fixed here rather than taken from GNUInstallDirs.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)
option(FIREWORKS_DEBIAN "Lay the install out as the Debian package (scripts/package.sh)" OFF)

configure_file(${packaging}/fireworks.desktop.in ${generated}/${FIREWORKS_APP_ID}.desktop @ONLY)
configure_file(${packaging}/fireworks.metainfo.xml.in ${generated}/${FIREWORKS_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/changelog.in ${generated}/changelog.Debian @ONLY)
configure_file(${packaging}/fireworks.6.in ${generated}/fireworks.6 @ONLY)

# Debian wants these compressed as gzip -9n makes them (no name, no time stamp: the same bytes
# every build).
find_program(FIREWORKS_GZIP gzip REQUIRED)
set(compressed)
foreach(file changelog.Debian fireworks.6)
  add_custom_command(OUTPUT ${generated}/${file}.gz
    COMMAND ${FIREWORKS_GZIP} -9nc ${generated}/${file} > ${generated}/${file}.gz
    DEPENDS ${generated}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND compressed ${generated}/${file}.gz)
endforeach()
# The copyright file holds the fonts' licence as assets/Fonts/OFL.txt has it.
set(ofl ${PROJECT_SOURCE_DIR}/assets/Fonts/OFL.txt)
add_custom_command(OUTPUT ${generated}/copyright
  COMMAND ${CMAKE_COMMAND} -DIN=${packaging}/copyright.in -DOFL=${ofl} -DOUT=${generated}/copyright
          -DHOMEPAGE=${FIREWORKS_HOMEPAGE} -P ${PROJECT_SOURCE_DIR}/cmake/Copyright.cmake
  DEPENDS ${packaging}/copyright.in ${ofl} ${PROJECT_SOURCE_DIR}/cmake/Copyright.cmake
  COMMENT "Writing the copyright file")
add_custom_target(fireworks-packaging ALL DEPENDS ${compressed} ${generated}/copyright)

install(TARGETS fireworks RUNTIME DESTINATION bin)
if(CMAKE_OBJCOPY)
  # Stripped for the package, the program also loses the compilers' version strings, as
  # Debian's own packages do.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/fireworks\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endif()
if(FIREWORKS_DEBIAN)
  set(andika Andika-Regular.ttf Andika-Bold.ttf)
  install(DIRECTORY ${FIREWORKS_ASSETS_DIR}/ DESTINATION share/fireworks
          PATTERN OFL.txt EXCLUDE PATTERN Andika-Regular.ttf EXCLUDE PATTERN Andika-Bold.ttf EXCLUDE)
  foreach(font IN LISTS andika)
    install(CODE "file(CREATE_LINK ../../fonts/truetype/andika/${font}
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/fireworks/Fonts/${font}\" SYMBOLIC)")
  endforeach()
  install(FILES ${packaging}/lintian-overrides DESTINATION share/lintian/overrides RENAME fireworks)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-sil-andika (>= 6.101)")
else()
  install(DIRECTORY ${FIREWORKS_ASSETS_DIR}/ DESTINATION share/fireworks)
endif()
install(DIRECTORY ${FIREWORKS_LOCALE_DIR}/ DESTINATION share/locale)
install(FILES ${generated}/${FIREWORKS_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${generated}/${FIREWORKS_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size IN LISTS FIREWORKS_ICON_SIZES)
  install(FILES ${FIREWORKS_ICON_DIR}/${FIREWORKS_APP_ID}-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${FIREWORKS_APP_ID}.png)
endforeach()
install(FILES ${FIREWORKS_ICON_DIR}/${FIREWORKS_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${generated}/fireworks.6.gz DESTINATION share/man/man6)
install(FILES ${generated}/copyright ${generated}/changelog.Debian.gz DESTINATION share/doc/fireworks)

# cpack -G DEB (scripts/package.sh): fireworks_VERSION-1_ARCH.deb, installing under /usr, its
# dependencies on Debian's SDL2 libraries read off the program by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME fireworks)
set(CPACK_PACKAGE_VENDOR "The Fireworks authors")
set(CPACK_PACKAGE_CONTACT "The Fireworks authors <fireworks@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch toy for small children that launches glowing fireworks")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Not games: Debian keeps that section's programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FIREWORKS_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The summary comes first as the synopsis; this follows it, in lines as the package shows them.
set(CPACK_PACKAGE_DESCRIPTION "Every finger on the screen launches round, glowing fireworks where it
touches: one at once, then more while the finger stays, faster the faster
it moves. Each burst takes one of seven bright colours and shifts towards a
second one while its sparks fly. On a desktop the mouse stands in for a
finger and the arrow keys tilt the sky.")
set(CPACK_GENERATOR DEB)
include(CPack)
