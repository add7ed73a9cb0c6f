# The engine core's frame loop under load.
add_executable(core_bench ${CMAKE_SOURCE_DIR}/bench/core_bench.cpp ${CMAKE_SOURCE_DIR}/bench/alloc_counter.cpp)
target_link_libraries(core_bench PRIVATE engine_core benchmark::benchmark)
