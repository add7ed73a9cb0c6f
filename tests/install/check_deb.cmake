# The Debian package: cpack makes it from the build, it holds the game under
# /usr with what it needs named, lintian finds no error in it, and the copy
# unpacked into a throw-away root (dpkg -x) starts headless from its own files
# and draws the same first menu as the build on the source tree. Run by the
# debian_package test.
function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
execute_process(COMMAND ${CPACK} -G DEB -B "${WORK}/out" WORKING_DIRECTORY "${BUILD_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${WORK}/out/*.deb")
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  fail("cpack -G DEB failed (${rc}):\n${out}${err}")
endif()
list(GET debs 0 deb)

# What it asks of the system that installs it.
foreach(field Depends Recommends Section Package)
  execute_process(COMMAND dpkg-deb -f "${deb}" ${field} OUTPUT_VARIABLE ${field} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
foreach(lib libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0)
  if(NOT Depends MATCHES "${lib}")
    fail("the package does not depend on ${lib}: ${Depends}")
  endif()
endforeach()
if(NOT Recommends MATCHES "libcurl4" OR NOT Recommends MATCHES "jre-headless")
  fail("the package should recommend libcurl and a headless Java runtime: ${Recommends}")
endif()
if(NOT Package STREQUAL "tarvoleap" OR NOT Section STREQUAL "games")
  fail("package ${Package} in section ${Section}")
endif()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
  fail("lintian is missing (scripts/setup installs it)")
endif()
execute_process(COMMAND ${LINTIAN} "${deb}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(out MATCHES "(^|\n)E: " OR NOT rc EQUAL 0)
  fail("lintian finds errors in the package (${rc}):\n${out}${err}")
endif()

set(root "${WORK}/root")
execute_process(COMMAND dpkg-deb -x "${deb}" "${root}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("dpkg-deb -x failed (${rc}): ${err}")
endif()
foreach(f games/tarvoleap share/tarvoleap/assets/SpriteBatch/SpriteBatch.plist share/tarvoleap/tarvoleap.jar
    share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml share/man/man6/tarvoleap.6.gz
    share/doc/tarvoleap/copyright share/doc/tarvoleap/changelog.gz share/icons/hicolor/256x256/apps/${APP_ID}.png)
  if(NOT EXISTS "${root}/usr/${f}")
    fail("not in the package: /usr/${f}")
  endif()
endforeach()

# The manual page names where the package put the files.
execute_process(COMMAND gzip -dc "${root}/usr/share/man/man6/tarvoleap.6.gz" OUTPUT_VARIABLE page)
if(NOT page MATCHES "/usr/share/tarvoleap/assets/")
  fail("the packaged manual page does not name /usr/share/tarvoleap/assets/")
endif()

# The unpacked copy, started from another folder with no --assets, finds its
# own files under its prefix.
function(menu_frame program name)
  execute_process(COMMAND "${program}" --headless --no-java --seed 1 --frame-size 360x640 --frames 191
      --data-dir "${WORK}/${name}-data" --screenshot "190:${WORK}/${name}.png" ${ARGN}
    WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/${name}.png")
    fail("${program} did not draw the menu (${rc}): ${err}")
  endif()
  file(SHA256 "${WORK}/${name}.png" sum)
  set(${name}_sum ${sum} PARENT_SCOPE)
endfunction()
menu_frame("${PROGRAM}" source --assets "${SOURCE_ASSETS}")
menu_frame("${root}/usr/games/tarvoleap" packaged)
if(NOT packaged_sum STREQUAL source_sum)
  fail("the packaged copy draws another menu than the source tree (see ${WORK}/*.png)")
endif()
file(COPY_FILE "${root}/usr/share/tarvoleap/assets/Background/intro.png"
  "${root}/usr/share/tarvoleap/assets/Background/mainmenu.png")
menu_frame("${root}/usr/games/tarvoleap" swapped)
if(swapped_sum STREQUAL source_sum)
  fail("the packaged copy did not draw from its own files under ${root}/usr/share/tarvoleap")
endif()
