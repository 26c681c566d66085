#pragma once

// What every fuzz target shares: a reader of the fuzzer's bytes, and a Qt application on the
// offscreen platform for what needs fonts.
#include <QGuiApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "figure/raster_surface.h"

namespace fuzz {

// Takes values off the front of the input; past its end every value is 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return size_ == 0; }
    std::uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    template <class T>
    T Raw() {
        T value{};
        unsigned char bytes[sizeof(T)] = {};
        for (auto& b : bytes) b = Byte();
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    double Double() { return Raw<double>(); }
    // A value in [low, high].
    int Between(int low, int high) {
        const auto span = static_cast<unsigned>(high - low) + 1U;
        return low + static_cast<int>(Raw<std::uint16_t>() % span);
    }
    // A double that is mostly of a sensible size, sometimes anything at all.
    double Number() {
        const std::uint8_t kind = Byte();
        if (kind < 200) return static_cast<double>(Raw<std::int16_t>()) / 64.0;
        return Double();
    }
    const std::uint8_t* Rest(std::size_t& size) {
        size = size_;
        size_ = 0;
        return data_;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

inline void StartQt() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Every pixel of the picture is the background.
inline bool Blank(const forms::RasterSurface& s) {
    const QImage image = s.Whole();
    const QRgb background = s.Background().rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != background) return false;
        }
    }
    return true;
}

// A broken invariant: says which, and stops as a crash would.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz
