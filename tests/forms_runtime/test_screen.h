#pragma once

#include <QStringList>

#include "forms_runtime/controls.h"
#include "forms_runtime/screen.h"

// A screen that counts its activations and notes the client size it had at each.
class CountingScreen : public forms::Screen {
public:
    CountingScreen(const QString& name, State state, bool surface = false)
        : forms::Screen(name, 9855, 6840, state, surface) {
        button = Place(new forms::CommandButton(QStringLiteral("OK - continua"), this), 3120, 2880,
                       1575, 615);
        SetTabOrder({button});
    }
    // Draws a red dot at the centre of the client area, when the screen has a surface.
    void Form_Activate() override {
        ++activations;
        sizes.push_back(size());
        if (!HasSurface()) return;
        DrawingSurface().SetScale(100, 100);
        DrawingSurface().PenWidth(2);
        DrawingSurface().PlotPoint(50, 50, Qt::red);
    }
    int activations = 0;
    QList<QSize> sizes;
    forms::CommandButton* button;
};
