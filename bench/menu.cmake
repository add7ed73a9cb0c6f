# Frames of the live main menu with the coin-offer dialog open: the nine
# status lines are refreshed every frame, one of them asking the Java side.
add_executable(menu_bench ${CMAKE_SOURCE_DIR}/bench/menu_bench.cpp ${CMAKE_SOURCE_DIR}/bench/alloc_counter.cpp)
target_link_libraries(menu_bench PRIVATE tarvoleap_game benchmark::benchmark)
