# The engine core's frame loop under load.
add_executable(core_bench ${CMAKE_SOURCE_DIR}/bench/core_bench.cpp)
target_link_libraries(core_bench PRIVATE engine_core benchmark::benchmark)
# The replaced operator new/delete pair malloc and free, which GCC flags once inlined.
target_compile_options(core_bench PRIVATE -Wno-mismatched-new-delete)
