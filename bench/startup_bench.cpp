// Start of the program to the first paint of Form1, as the process itself reports it, against a
// minimal Qt Widgets program that shows one empty window: the two are started in turn, so that
// both meet the same load on the machine, and each is ended once it has reported (its teardown is
// not timed). The time is the program's; the counters give the medians of both, their ratio, and
// the peak resident memory of each process.
// Run it on the platform to measure, e.g. inside scripts/with-desktop.sh; bench_desktop measures
// up to the pixels on screen instead.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
    double ms = 0;
    double peakMB = 0;
};

// Starts the program, waits for its report of the first paint, then ends it.
std::optional<Start> startOnce(const char* path) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid = 0;
    const Clock::time_point t0 = Clock::now();
    const int error = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    char line[16] = {};
    const ssize_t got = read(pipeFds[0], line, sizeof line);
    const Clock::time_point t1 = Clock::now();
    close(pipeFds[0]);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (got <= 0) return std::nullopt;
    return Start{std::chrono::duration<double, std::milli>(t1 - t0).count(),
                 static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartToFirstPaintReported(benchmark::State& state) {
    std::vector<double> program, empty;
    double programPeak = 0, emptyPeak = 0;
    bool programFirst = true;
    for (auto _ : state) {
        std::optional<Start> p, e;
        // Each pair in the other order, so that neither always starts on a machine just warmed.
        if (programFirst) {
            p = startOnce(STARTUP_CICLOIDE);
            e = startOnce(STARTUP_EMPTY);
        } else {
            e = startOnce(STARTUP_EMPTY);
            p = startOnce(STARTUP_CICLOIDE);
        }
        programFirst = !programFirst;
        if (!p || !e) {
            state.SkipWithError("a program did not start and report its first paint");
            return;
        }
        program.push_back(p->ms);
        empty.push_back(e->ms);
        programPeak = std::max(programPeak, p->peakMB);
        emptyPeak = std::max(emptyPeak, e->peakMB);
        state.SetIterationTime(p->ms / 1000.0);
    }
    state.counters["cicloide_median_ms"] = median(program);
    state.counters["empty_window_median_ms"] = median(empty);
    state.counters["ratio"] = median(program) / median(empty);
    state.counters["cicloide_peak_rss_mb"] = programPeak;
    state.counters["empty_window_peak_rss_mb"] = emptyPeak;
}

}  // namespace

BENCHMARK(BM_StartToFirstPaintReported)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

BENCHMARK_MAIN();
