# The calibration screen: one change of the scroll bar on a large surface.
add_executable(bench_calibration ${CMAKE_CURRENT_LIST_DIR}/calibration_bench.cpp)
target_link_libraries(bench_calibration PRIVATE calibration qt_benchmark_main)
