# The game as a product: its id, its homepage and the install layout, and a
# generated header that hands the version and the layout to the code.
include(GNUInstallDirs)

# Names the desktop entry, the icons and the AppStream metadata; fixed, since
# the committed icons carry it in their file names.
set(TARVO_APP_ID "io.github.tarvoleap.TarvoLeap")
set(TARVO_HOMEPAGE "https://tarvoleap.github.io" CACHE STRING
  "Homepage of the game; the AppStream metadata's screenshots lie under its screenshots/ folder")

# An installed copy: bin/tarvoleap, its content root and jar under share/tarvoleap/.
set(TARVO_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/tarvoleap")
# Relative to the executable's folder, so the copy still finds its files when
# a packager installs into a staging folder or the user moves the prefix.
file(RELATIVE_PATH TARVO_INSTALLED_CONTENT_ROOT "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/tarvoleap/assets")
file(RELATIVE_PATH TARVO_INSTALLED_JAR "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/tarvoleap/tarvoleap.jar")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in ${PROJECT_BINARY_DIR}/generated/build_info.h @ONLY)
# Link this to include "build_info.h".
add_library(tarvo_build_info INTERFACE)
target_include_directories(tarvo_build_info INTERFACE ${PROJECT_BINARY_DIR}/generated)
