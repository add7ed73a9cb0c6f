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
