# Cold start: the program up to Form1's first paint, against a minimal Qt Widgets program that
# shows one empty window, both built the same way, started in turn as whole processes.
add_executable(startup_cicloide startup_cicloide.cpp startup_report.h)
target_link_libraries(startup_cicloide PRIVATE app)
add_executable(startup_empty_window startup_empty_window.cpp startup_report.h)
target_link_libraries(startup_empty_window PRIVATE Qt6::Widgets)

add_executable(bench_startup startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark)
target_compile_definitions(bench_startup PRIVATE
  STARTUP_CICLOIDE="$<TARGET_FILE:startup_cicloide>"
  STARTUP_EMPTY="$<TARGET_FILE:startup_empty_window>")
add_dependencies(bench_startup startup_cicloide startup_empty_window)
