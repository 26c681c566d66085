#pragma once

#include "window_system.h"

namespace platform {

// Whether the tricks on painting and buffers are played.
enum class Tricks { Played, Off };

// X11, through the X server's connection that Qt holds.
class XcbWindowSystem final : public WindowSystem {
public:
    explicit XcbWindowSystem(Tricks tricks) : tricks_(tricks) {}

    bool MaximisesWindows() const override;
    bool ReadsNativeEvents() const override { return true; }
    std::optional<WId> PressedWindow(const QByteArray& eventType, void* message) const override;
    bool FillUncoveredWith(WId window, QRgb colour) const override;
    std::optional<Uncovered> UncoveredArea(const QByteArray& eventType,
                                           void* message) const override;
    bool ReleasesCoveredBuffers() const override { return tricks_ == Tricks::Played; }
    void ReleaseBuffer(QBackingStore& store) const override;
    void SettleBuffer(QBackingStore& store, const QRect& window) const override;

private:
    Tricks tricks_;
};

}  // namespace platform
