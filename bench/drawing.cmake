# The drawing screen: one whole figure, and repainting after many figures overlaid.
add_executable(bench_drawing ${CMAKE_CURRENT_LIST_DIR}/drawing_bench.cpp)
target_link_libraries(bench_drawing PRIVATE drawing qt_benchmark_main)
