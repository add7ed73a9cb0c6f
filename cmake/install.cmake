# What `cmake --install` puts where (GNUInstallDirs; DESTDIR and the prefix
# are honoured), and the metadata the build makes for it:
#   bin/tarvoleap
#   share/tarvoleap/assets/           the content root
#   share/tarvoleap/tarvoleap.jar     the Java part
#   share/applications/APP_ID.desktop
#   share/icons/hicolor/NxN/apps/APP_ID.png   (64, 128, 256, 512)
#   share/metainfo/APP_ID.metainfo.xml
#   share/man/man6/tarvoleap.6
#   share/doc/tarvoleap/LICENSE
set(TARVO_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)

install(TARGETS tarvoleap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${TARVO_INSTALL_DATA_DIR}/assets
  # the generator's notes and its review sheet are not played
  PATTERN README.md EXCLUDE
  PATTERN preview.png EXCLUDE)
install(FILES ${TARVO_JAR_FILE} DESTINATION ${TARVO_INSTALL_DATA_DIR})

install(FILES ${TARVO_DIST_DIR}/${TARVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${TARVO_DIST_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

configure_file(${TARVO_DIST_DIR}/${TARVO_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/dist/${TARVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/${TARVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page: the template's build settings filled in now, its option
# and controls sections made by tarvoleap_docs from the tables --help prints.
add_executable(tarvoleap_docs ${PROJECT_SOURCE_DIR}/Classes/app/docs_main.cpp)
target_link_libraries(tarvoleap_docs PRIVATE tarvoleap_game)
configure_file(${TARVO_DIST_DIR}/tarvoleap.6.in ${PROJECT_BINARY_DIR}/dist/tarvoleap.6.in @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/dist/tarvoleap.6
  COMMAND tarvoleap_docs man ${PROJECT_BINARY_DIR}/dist/tarvoleap.6.in ${PROJECT_BINARY_DIR}/dist/tarvoleap.6
  DEPENDS tarvoleap_docs ${PROJECT_BINARY_DIR}/dist/tarvoleap.6.in
  VERBATIM)
add_custom_target(tarvoleap_man ALL DEPENDS ${PROJECT_BINARY_DIR}/dist/tarvoleap.6)
install(FILES ${PROJECT_BINARY_DIR}/dist/tarvoleap.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvoleap)

# `cmake --build BUILD --target screenshots` remakes dist/screenshots/, the
# pictures the metadata shows (commit them and publish them on the homepage).
add_custom_target(screenshots
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tarvoleap> -DOUT=${TARVO_DIST_DIR}/screenshots
    -DWORK=${PROJECT_BINARY_DIR}/screenshots -P ${CMAKE_CURRENT_LIST_DIR}/screenshots.cmake
  DEPENDS tarvoleap
  VERBATIM)

# --- the Debian package -----------------------------------------------------------
# `cpack -G DEB` in a build folder makes tarvoleap_VERSION_ARCH.deb: the same
# install under /usr, its library dependencies found by dpkg-shlibdeps, and
# what is opened at run time recommended (libcurl for downloads, a headless
# Java runtime for the Java part).
set(TARVO_MAINTAINER "The Tarvo Leap developers <tarvoleap@users.noreply.github.com>")
set(TARVO_RELEASE_DATE_RFC2822 "Thu, 24 Dec 2026 12:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb_extras.cmake ${PROJECT_BINARY_DIR}/cpack/deb_extras.cmake @ONLY)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvoleap)
set(CPACK_PACKAGE_VENDOR "The Tarvo Leap developers")
set(CPACK_PACKAGE_CONTACT "${TARVO_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-touch arcade game")
set(CPACK_PACKAGE_DESCRIPTION "A hero runs along a band across the screen: a tap on the left half
turns it round, a tap on the right half makes it jump. Spinning stars
bounce across the band and end the round on contact; coins give points
and a balance that buys two more heroes in the shop. Plays with the
mouse, touch, the keyboard or a game controller.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack/deb_extras.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARVO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, default-jre-headless | java17-runtime-headless")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
