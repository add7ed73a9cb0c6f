# Run by cpack between staging the install and making the .deb: what a
# Debian package has that a plain install does not. The game in /usr/games,
# where Debian keeps games (its files are found the same way from there: the
# content root and the jar lie at the same relative paths); the copyright
# file and a changelog in the package's doc folder; the manual page and
# changelog compressed as Debian's policy asks (gzip -9n, so the package is
# the same from build to build).
file(GLOB_RECURSE staged_docs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/tarvoleap")
set(root "")
foreach(candidate IN LISTS staged_docs)
  if(IS_DIRECTORY "${candidate}" AND candidate MATCHES "/share/doc/tarvoleap$")
    string(REGEX REPLACE "/share/doc/tarvoleap$" "" root "${candidate}")
  endif()
endforeach()
if(root STREQUAL "")
  message(FATAL_ERROR "no share/doc/tarvoleap in the staged package under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
set(doc "${root}/share/doc/tarvoleap")

file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/tarvoleap" "${root}/games/tarvoleap")
file(GLOB left "${root}/bin/*")
if(left STREQUAL "")
  file(REMOVE_RECURSE "${root}/bin")
endif()
file(RENAME "${doc}/LICENSE" "${doc}/copyright")
file(WRITE "${doc}/changelog"
  "tarvoleap (@PROJECT_VERSION@) unstable; urgency=medium\n\n"
  "  * Release @PROJECT_VERSION@ for the Linux desktop.\n\n"
  " -- @TARVO_MAINTAINER@  @TARVO_RELEASE_DATE_RFC2822@\n")
# The manual page names the build's data folder; the package's is /usr/share.
set(man "${root}/share/man/man6/tarvoleap.6")
file(READ "${man}" page)
string(REPLACE "@CMAKE_INSTALL_FULL_DATADIR@/tarvoleap/" "/usr/share/tarvoleap/" page "${page}")
file(WRITE "${man}" "${page}")
foreach(f "${doc}/changelog" "${man}")
  execute_process(COMMAND gzip -9nf "${f}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${f} failed (${rc})")
  endif()
endforeach()
