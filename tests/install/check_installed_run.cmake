# An installed copy in a temporary prefix, started from another folder with no
# --assets, draws the same first menu frame as the build run on the source
# tree's assets, and it draws it from its own installed files: with one of
# them swapped for another picture the frame changes. Its Java part comes
# from its own jar too: a broken installed jar leaves the game's Java classes
# unfound although the build's jar is still there. Run by the
# installed_copy_runs test.
set(prefix /opt/tarvoleap)
set(root "${WORK}/root")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")

execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${root}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
if(IS_ABSOLUTE "${BINDIR}")
  set(installed "${root}${BINDIR}/tarvoleap")
else()
  set(installed "${root}${prefix}/${BINDIR}/tarvoleap")
endif()
get_filename_component(bindir "${installed}" DIRECTORY)
get_filename_component(content_root "${bindir}/${CONTENT_ROOT}" ABSOLUTE)
get_filename_component(jar "${bindir}/${JAR}" ABSOLUTE)

# The menu is live from frame 179; a small frame keeps the runs quick.
function(menu_frame program name)
  execute_process(COMMAND "${program}" --headless --no-java --seed 1 --frame-size 360x640 --frames 191
      --data-dir "${WORK}/${name}-data" --screenshot "190:${WORK}/${name}.png" ${ARGN}
    WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/${name}.png")
    message(FATAL_ERROR "${program} did not draw the menu (${rc}): ${err}")
  endif()
  file(SHA256 "${WORK}/${name}.png" sum)
  set(${name}_sum ${sum} PARENT_SCOPE)
endfunction()

menu_frame("${PROGRAM}" source --assets "${SOURCE_ASSETS}")
menu_frame("${installed}" installed)
if(NOT installed_sum STREQUAL source_sum)
  message(FATAL_ERROR "the installed copy draws another menu than the source tree (see ${WORK}/*.png)")
endif()

file(COPY_FILE "${content_root}/Background/intro.png" "${content_root}/Background/mainmenu.png")
menu_frame("${installed}" swapped)
if(swapped_sum STREQUAL source_sum)
  message(FATAL_ERROR "the installed copy did not draw from its own files under ${content_root}")
endif()

# A short run with the JVM; what it says on standard error tells which jar it loaded.
function(java_run name out)
  execute_process(COMMAND "${installed}" --headless --seed 1 --frames 5 --data-dir "${WORK}/${name}-data"
      --ad-configure-url http://127.0.0.1:9/configure.xml --ad-url http://127.0.0.1:9/ad.xml
    WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed copy failed with its Java part (${rc}): ${err}")
  endif()
  set(${out} "${err}" PARENT_SCOPE)
endfunction()

set(unbound "no Java class")
java_run(java good)
if(good MATCHES "${unbound}")
  message(FATAL_ERROR "the installed copy did not find its Java classes:\n${good}")
endif()
file(WRITE "${jar}" "not a jar")
java_run(broken_jar broken)
if(NOT broken MATCHES "${unbound}")
  message(FATAL_ERROR "the installed copy did not load its own jar ${jar}:\n${broken}")
endif()
