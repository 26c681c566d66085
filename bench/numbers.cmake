# Number reading: a megabyte of text.
add_executable(bench_numbers ${CMAKE_CURRENT_LIST_DIR}/numbers_bench.cpp)
target_link_libraries(bench_numbers PRIVATE forms_runtime qt_benchmark_main)
