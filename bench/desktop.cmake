# The program on a real X server, from the input to the pixels on screen, against its anchors:
# bench_desktop (run it with bench/run_desktop_bench.sh) and the anchor windows it starts.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_BENCH REQUIRED IMPORTED_TARGET xcb xcb-damage xcb-xtest)

add_executable(desktop_anchor ${CMAKE_CURRENT_LIST_DIR}/desktop_anchor.cpp)
target_link_libraries(desktop_anchor PRIVATE Qt6::Widgets)

add_executable(bench_desktop ${CMAKE_CURRENT_LIST_DIR}/desktop_bench.cpp)
find_package(Threads REQUIRED)
target_link_libraries(bench_desktop PRIVATE PkgConfig::XCB_BENCH Threads::Threads)
target_compile_definitions(bench_desktop PRIVATE
  CICLOIDE_PROGRAM="$<TARGET_FILE:cicloide>"
  DESKTOP_ANCHOR="$<TARGET_FILE:desktop_anchor>")
add_dependencies(bench_desktop cicloide desktop_anchor)
