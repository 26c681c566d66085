#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "forms_runtime/controls.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

// A screen that counts its activations and notes the client size it had at each. Its button
// notes how many activations had run when it was clicked.
class CountingScreen : public forms::Screen {
public:
    CountingScreen(forms::Runtime& runtime, const QString& name, State state,
                   Drawing drawing = Drawing::None)
        : forms::Screen(runtime, name, 9855, 6840, state, drawing) {
        button = Place(new forms::CommandButton(QStringLiteral("OK - continua"), this), 3120, 2880,
                       1575, 615);
        SetTabOrder({button});
        connect(button, &QPushButton::clicked, this, [this] {
            activationsAtClick << activations;
            if (onClick) onClick();
        });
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
    // What the screen's handlers call.
    using forms::Screen::ShowMessage;
    using forms::Screen::ShowScreen;

    int activations = 0;
    QList<int> activationsAtClick;
    QList<QSize> sizes;
    std::function<void()> onClick;
    forms::CommandButton* button;
};

// Answers the message box that the runtime opens, from within the box's own loop, as a user
// would: `step` is called on every turn of the loop with the box once it is open, and returns
// true once it has answered it.
class BoxUser : public QObject {
public:
    explicit BoxUser(std::function<bool(QMessageBox&)> step) : step_(std::move(step)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible() && step_(*box)) timer_.stop();
        });
        timer_.start();
    }

private:
    std::function<bool(QMessageBox&)> step_;
    QTimer timer_;
};
