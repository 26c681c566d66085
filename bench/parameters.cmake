# The parameter screen: AVANTI with a megabyte of text in a box.
add_executable(bench_parameters ${CMAKE_CURRENT_LIST_DIR}/parameters_bench.cpp)
target_link_libraries(bench_parameters PRIVATE parameters qt_benchmark_main)
