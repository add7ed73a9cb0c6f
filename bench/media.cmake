# Drawing a game-like screen headless, against raw SDL drawing the same quads.
add_executable(draw_bench ${CMAKE_SOURCE_DIR}/bench/draw_bench.cpp ${CMAKE_SOURCE_DIR}/bench/draw_raw_sdl.cpp)
target_link_libraries(draw_bench PRIVATE engine_media)
target_compile_definitions(draw_bench PRIVATE TARVO_BENCH_ASSETS="${CMAKE_SOURCE_DIR}/assets")
