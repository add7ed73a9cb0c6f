# The browser build (emcmake cmake -DTARVO_WEB_LIBS=PREFIX): the engine and
# the game compiled to WebAssembly over SDL2, its satellite libraries,
# freetype and pugixml built for the web into PREFIX (web/build-libs.sh).
# The static libraries are linked by their paths: a bare -lSDL2_mixer would
# make the compiler fetch its own port from outside.
set(TARVO_WEB_LIBS "" CACHE PATH "Folder the web libraries are installed in (web/build-libs.sh prints it)")
if(NOT EXISTS "${TARVO_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "TARVO_WEB_LIBS must name the folder web/build-libs.sh installed the web libraries in")
endif()

# Clang warns where a class adds an init overload beside Node::init; the
# engine's create<T>(args...) relies on exactly that pattern.
add_compile_options(-Wno-overloaded-virtual)
# Clang also asks for a virtual destructor where a class is deleted through
# itself only (the runtime's HostedGame).
add_compile_options(-Wno-delete-non-abstract-non-virtual-dtor)
# The command line reports a bad argument by an exception it catches, so the
# build keeps C++ exceptions, in WebAssembly's own form: the browser unwinds,
# and code that throws nothing costs nothing.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The page is fetched over a phone's network: the game's code is optimised
# across its libraries as a whole, which drops what nothing calls.
option(TARVO_WEB_LTO "Optimise the browser build's Release across its libraries as a whole" ON)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND TARVO_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
  # The whole program is in view there, so a virtual call whose class has
  # one implementation becomes a direct call: an indirect call costs more in
  # WebAssembly than on the desktop, and the engine's actions and nodes make
  # many each step. The game's own classes are hidden for it; the standard
  # library's, built outside, keep their calls.
  add_compile_options(-fwhole-program-vtables -fvisibility=hidden)
  add_link_options(-fwhole-program-vtables)
endif()
# Every browser with WebAssembly exceptions has these too: float-to-int
# conversions without a trap check on each, and block copies and fills.
add_compile_options(-mnontrapping-fptoint -mbulk-memory)
add_link_options(-mnontrapping-fptoint -mbulk-memory)
# The JavaScript bodies of EM_ASM name their arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)

# The browser build fetches no remote file unless asked to.
option(TARVO_WEB_REMOTE "Let the browser build download the advertising files from TARVO_AD_*_URL" OFF)
if(NOT TARVO_WEB_REMOTE)
  set(TARVO_AD_CONFIGURE_URL "")
  set(TARVO_AD_URL "")
endif()

set(lib "${TARVO_WEB_LIBS}/lib")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TARVO_WEB_LIBS}/include/SDL2;${TARVO_WEB_LIBS}/include"
  INTERFACE_LINK_LIBRARIES
    "${lib}/libSDL2_mixer.a;${lib}/libSDL2_image.a;${lib}/libSDL2_ttf.a;${lib}/libfreetype.a;${lib}/libSDL2.a")
add_library(PkgConfig::PUGIXML INTERFACE IMPORTED)
set_target_properties(PkgConfig::PUGIXML PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TARVO_WEB_LIBS}/include"
  INTERFACE_LINK_LIBRARIES "${lib}/libpugixml.a")
# A shared run's raw deflate (web libraries built before zlib joined them
# leave the page without runs).
if(EXISTS "${lib}/libz.a")
  add_library(ZLIB::ZLIB INTERFACE IMPORTED)
  set_target_properties(ZLIB::ZLIB PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TARVO_WEB_LIBS}/include"
    INTERFACE_LINK_LIBRARIES "${lib}/libz.a")
endif()
# No threads in the browser build: the page needs no cross-origin isolation.
add_library(Threads::Threads INTERFACE IMPORTED)
# The header-only libraries come from the desktop's include folder, one folder
# each, so none of the desktop's other headers can be picked up.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/header-only)
file(CREATE_LINK /usr/include/CLI ${CMAKE_BINARY_DIR}/header-only/CLI SYMBOLIC)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/header-only/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/header-only"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/header-only")

add_subdirectory(engine/core)
add_subdirectory(engine/media)
add_subdirectory(engine/network)
# The browser's own platform back end: links open in a new tab.
set(TARVO_PLATFORM_BACKEND "web" CACHE STRING "The platform back end: desktop or web" FORCE)
add_subdirectory(engine/platform)
add_subdirectory(engine/host)
target_include_directories(engine_host SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/header-only)
add_subdirectory(Classes)
add_subdirectory(web)
