// Cold start of the program to Form1 on screen, as a whole process, side by side with a minimal
// Qt Widgets program that shows one empty window. Reports wall time per start and the peak
// resident memory of the process (counter peak_rss_mb).
// Run it on the platform to measure, e.g. inside scripts/with-desktop.sh.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace {

// Starts the program, waits for it, and returns its peak resident memory in MB (or -1).
double runOnce(const char* path) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(path), nullptr};
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void start(benchmark::State& state, const char* path) {
    double peak = 0;
    for (auto _ : state) {
        const double mb = runOnce(path);
        if (mb < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        peak = std::max(peak, mb);
    }
    state.counters["peak_rss_mb"] = peak;
}

void BM_StartEmptyWindow(benchmark::State& state) { start(state, STARTUP_EMPTY); }
void BM_StartCicloide(benchmark::State& state) { start(state, STARTUP_CICLOIDE); }

}  // namespace

BENCHMARK(BM_StartEmptyWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_StartCicloide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

BENCHMARK_MAIN();
