# An install into a temporary DESTDIR: every file where the layout says, the
# desktop entry and the AppStream metadata accepted by their validators, the
# man page read by groff without a warning.
if(TARGET tarvoleap)
  add_test(NAME install_tree
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DWORK=${CMAKE_BINARY_DIR}/install_tree
      -DAPP_ID=${TARVO_APP_ID}
      -DBINDIR=${CMAKE_INSTALL_BINDIR}
      -DDATADIR=${CMAKE_INSTALL_DATADIR}
      -DMANDIR=${CMAKE_INSTALL_MANDIR}
      -DCONTENT_ROOT=${TARVO_INSTALLED_CONTENT_ROOT}
      -DJAR=${TARVO_INSTALLED_JAR}
      -P ${CMAKE_SOURCE_DIR}/tests/install/check_install.cmake)
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120)
endif()
