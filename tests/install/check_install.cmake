# Installs the build into a temporary DESTDIR under a prefix of its own and
# checks what landed there. Run by the install_tree test.
set(prefix /opt/tarvoleap)
set(root "${WORK}/root")
file(REMOVE_RECURSE "${WORK}")

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${root}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}${err}")
endif()

# Every file installed lies under the prefix, and was written below DESTDIR.
file(STRINGS "${BUILD_DIR}/install_manifest.txt" installed)
foreach(f IN LISTS installed)
  string(FIND "${f}" "${prefix}/" at)
  if(NOT at EQUAL 0 OR NOT EXISTS "${root}${f}")
    fail("installed outside DESTDIR and the prefix: ${f}")
  endif()
endforeach()

foreach(d BINDIR DATADIR MANDIR)
  if(IS_ABSOLUTE "${${d}}")
    set(${d} "${root}${${d}}")
  else()
    set(${d} "${root}${prefix}/${${d}}")
  endif()
endforeach()

set(expected
  "${BINDIR}/tarvoleap"
  "${DATADIR}/tarvoleap/assets/SpriteBatch/SpriteBatch.plist"
  "${DATADIR}/tarvoleap/assets/Fonts/ERASDEMI.ttf"
  "${DATADIR}/tarvoleap/assets/Fonts/OFL.txt"
  "${DATADIR}/tarvoleap/assets/Sound/bg_country.mp3"
  "${DATADIR}/tarvoleap/tarvoleap.jar"
  "${DATADIR}/applications/${APP_ID}.desktop"
  "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${MANDIR}/man6/tarvoleap.6"
  "${DATADIR}/doc/tarvoleap/LICENSE"
  # the executable finds its content root and jar at these paths relative to itself
  "${BINDIR}/${CONTENT_ROOT}/Background/mainmenu.png"
  "${BINDIR}/${JAR}")
foreach(size 64 128 256 512)
  list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${f}")
    fail("not installed: ${f}")
  endif()
endforeach()
foreach(f "${DATADIR}/tarvoleap/assets/preview.png" "${DATADIR}/tarvoleap/assets/README.md")
  if(EXISTS "${f}")
    fail("installed but not part of the game: ${f}")
  endif()
endforeach()

# Each icon is a PNG of the size its folder names (width and height from IHDR).
foreach(size 64 128 256 512)
  set(icon "${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dims)
  math(EXPR want_w "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" want_w "${want_w}")
  string(LENGTH "${want_w}" n)
  while(n LESS 8)
    string(PREPEND want_w "0")
    math(EXPR n "${n} + 1")
  endwhile()
  if(NOT header MATCHES "^89504e470d0a1a0a" OR NOT dims STREQUAL "${want_w}${want_w}")
    fail("${icon} is not a ${size}x${size} PNG (header ${header})")
  endif()
endforeach()

function(run_check what)
  find_program(tool ${ARGV1})
  if(NOT tool)
    fail("${ARGV1} is missing (scripts/setup installs it)")
  endif()
  list(SUBLIST ARGV 2 -1 args)
  execute_process(COMMAND ${tool} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    fail("${what} failed (${rc}):\n${out}${err}")
  endif()
  unset(tool CACHE)
endfunction()

run_check("the desktop entry" desktop-file-validate "${DATADIR}/applications/${APP_ID}.desktop")
run_check("the AppStream metadata" appstreamcli validate --no-net --no-color "${DATADIR}/metainfo/${APP_ID}.metainfo.xml")
# The tree as a whole: the metadata's launchable names a desktop entry that is there.
run_check("the installed tree" appstreamcli validate-tree --no-net --no-color "${root}${prefix}")
# Pedantic too: nothing but the note on the capitals in the id, which stays
# as it is (the icons and the entry carry it).
execute_process(COMMAND appstreamcli validate --no-net --no-color --pedantic
    "${DATADIR}/metainfo/${APP_ID}.metainfo.xml" OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\n" ";" lines "${out}${err}")
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "cid-contains-uppercase-letter" OR line MATCHES "Validation was successful")
    continue()
  endif()
  fail("appstreamcli --pedantic says more than the note on the id's capitals:\n${out}${err}")
endforeach()
run_check("the man page" groff -man -Tutf8 -ww -z "${MANDIR}/man6/tarvoleap.6")
