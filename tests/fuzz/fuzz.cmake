# The fuzzer over the remote advertising files (libFuzzer; clang only; not
# part of CI). Configure a build directory of its own, for example:
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DTARVO_FUZZ=ON -DTARVO_SANITIZE=ON
#   cmake --build build-fuzz --target remote_fuzz
#   build-fuzz/remote_fuzz -max_total_time=600 tests/fuzz/corpus/remote
option(TARVO_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(TARVO_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Coverage feedback from the code under test, not only from the target;
  # deferred so that the libraries exist wherever this file is included.
  function(tarvo_fuzz_instrument)
    foreach(lib engine_core engine_media tarvoleap_game)
      if(TARGET ${lib})
        target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarvo_fuzz_instrument)
  add_executable(remote_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/remote_fuzz.cpp)
  target_link_libraries(remote_fuzz PRIVATE tarvoleap_game)
  target_include_directories(remote_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_features(remote_fuzz PRIVATE cxx_std_17)
  # Sanitizers always: a fuzzer without them finds only outright crashes.
  target_compile_options(remote_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(remote_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
elseif(TARVO_FUZZ)
  message(WARNING "TARVO_FUZZ needs clang; the fuzzers are not built")
endif()
