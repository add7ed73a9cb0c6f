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

# The manual page, --help and the README's Controls table agree with the
# option and controls tables they are made from.
# (tarvoleap_docs is defined with the install rules, after this file.)
if(TARGET tarvoleap)
  add_test(NAME docs_in_step
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:tarvoleap>
      -DDOCS=$<TARGET_FILE:tarvoleap_docs>
      -DMAN_PAGE=${CMAKE_BINARY_DIR}/dist/tarvoleap.6
      -DREADME=${CMAKE_SOURCE_DIR}/README.md
      -P ${CMAKE_SOURCE_DIR}/tests/install/check_docs.cmake)
  set_tests_properties(docs_in_step PROPERTIES TIMEOUT 60 ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endif()

# The Debian package, made, checked by lintian, unpacked and started.
if(TARGET tarvoleap)
  add_test(NAME debian_package
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DWORK=${CMAKE_BINARY_DIR}/debian_package
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DPROGRAM=$<TARGET_FILE:tarvoleap>
      -DSOURCE_ASSETS=${CMAKE_SOURCE_DIR}/assets
      -DAPP_ID=${TARVO_APP_ID}
      -P ${CMAKE_SOURCE_DIR}/tests/install/check_deb.cmake)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 300 RESOURCE_LOCK install_manifest
    ENVIRONMENT "${TARVO_EXE_TEST_ENV}")
endif()
