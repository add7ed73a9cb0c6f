# The libFuzzer targets (clang only; scripts/test runs each for a short smoke
# time when clang-14 is installed). Configure a build folder of their own:
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DTARVO_FUZZ=ON -DTARVO_SANITIZE=ON -DTARVO_BENCH=OFF
#   cmake --build build-fuzz --target remote_fuzz plist_fuzz settings_fuzz input_fuzz run_fuzz
# and run one long, keeping what it finds apart from the committed seeds:
#   mkdir -p /tmp/found && build-fuzz/settings_fuzz -max_total_time=3600 /tmp/found tests/fuzz/corpus/settings
#   remote_fuzz       the two remote advertising files (tests/fuzz/corpus/remote, tests/fuzz/remote.dict)
#   plist_fuzz        the sprite-sheet description (tests/fuzz/corpus/plist)
#   settings_fuzz     the settings file (tests/fuzz/corpus/settings)
#   input_fuzz        the command line and the input script (tests/fuzz/corpus/input)
#   run_fuzz          the reader of a shared run (tests/fuzz/corpus/run)
option(TARVO_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TARVO_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Coverage feedback from the code under test, not only from the target;
  # deferred so that the libraries exist wherever this file is included.
  function(tarvo_fuzz_instrument)
    foreach(lib engine_core engine_media engine_host tarvoleap_game)
      if(TARGET ${lib})
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarvo_fuzz_instrument)
  function(tarvo_fuzzer name)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_features(${name} PRIVATE cxx_std_17)
    # Sanitizers always: a fuzzer without them finds only outright crashes.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  endfunction()
  tarvo_fuzzer(remote_fuzz tarvoleap_game)
  tarvo_fuzzer(plist_fuzz engine_host engine_media)
  target_compile_definitions(plist_fuzz PRIVATE TARVO_FUZZ_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  tarvo_fuzzer(settings_fuzz engine_core)
  tarvo_fuzzer(input_fuzz engine_host)
  tarvo_fuzzer(run_fuzz engine_host)
elseif(TARVO_FUZZ)
  message(WARNING "TARVO_FUZZ needs clang; the fuzzers are not built")
endif()
