# The figure alone, linked with its computation and nothing of the windows.
add_executable(bench_cycloid ${CMAKE_CURRENT_LIST_DIR}/cycloid_bench.cpp)
target_link_libraries(bench_cycloid PRIVATE figure qt_gui_benchmark_main)

# The drawing screen: repainting after many figures overlaid, and saving and printing the picture.
add_executable(bench_drawing ${CMAKE_CURRENT_LIST_DIR}/drawing_bench.cpp)
find_package(Qt6 6.4 REQUIRED COMPONENTS PrintSupport)
target_link_libraries(bench_drawing PRIVATE drawing qt_benchmark_main Qt6::PrintSupport)
target_compile_definitions(bench_drawing PRIVATE
  PRINTING_MODULE_FOLDER="$<TARGET_FILE_DIR:printing_module>")
