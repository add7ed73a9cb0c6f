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
  # cmake --install rewrites the build's install_manifest.txt, which install_tree reads.
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120 RESOURCE_LOCK install_manifest)
endif()

# The installed copy runs from its own files, started from another folder.
if(TARGET tarvoleap)
  add_test(NAME installed_copy_runs
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DWORK=${CMAKE_BINARY_DIR}/installed_copy_runs
      -DPROGRAM=$<TARGET_FILE:tarvoleap>
      -DSOURCE_ASSETS=${CMAKE_SOURCE_DIR}/assets
      -DBINDIR=${CMAKE_INSTALL_BINDIR}
      -DCONTENT_ROOT=${TARVO_INSTALLED_CONTENT_ROOT}
      -DJAR=${TARVO_INSTALLED_JAR}
      -P ${CMAKE_SOURCE_DIR}/tests/install/check_installed_run.cmake)
  set_tests_properties(installed_copy_runs PROPERTIES TIMEOUT 120 RESOURCE_LOCK install_manifest
    ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endif()
