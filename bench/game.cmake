# The round's busiest frames: about ten shurikens in play.
add_executable(round_bench ${CMAKE_SOURCE_DIR}/bench/round_bench.cpp ${CMAKE_SOURCE_DIR}/bench/alloc_counter.cpp)
target_link_libraries(round_bench PRIVATE tarvoleap_game benchmark::benchmark)
