#include "start.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "screen_fit.h"

namespace forms {

namespace {

// What Qt says while the application is being created: held until Qt has a display, or dropped
// for the program's own line when it has none.
struct StartMessages {
    struct Message {
        QtMsgType type;
        QByteArray category;
        QString text;
    };
    std::mutex mutex;
    std::vector<Message> held;
    const char* noDisplayLine = nullptr;
};

StartMessages& startMessages() {
    static StartMessages messages;
    return messages;
}

void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    StartMessages& messages = startMessages();
    if (type == QtFatalMsg) {
        // Qt gives up here only when no platform can open a window; it would abort next.
        std::fprintf(stderr, "%s\n", messages.noDisplayLine);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(messages.mutex);
    messages.held.push_back(
        {type, QByteArray(context.category != nullptr ? context.category : "default"), text});
}

// Qt's painter never draws at fewer device pixels than logical ones: at a device pixel ratio
// below 1 each widget is painted at its full logical size into a window buffer that is smaller,
// and comes out cut off (captions, boxes and buttons, the document, the drawing at twice its
// size). A scale factor below 1 asked of Qt is taken from Qt before it starts, and the screens
// show themselves at it, as they do when they are scaled down to fit the display.
void takeScaleBelowOne() {
    bool isNumber = false;
    const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    if (!isNumber || asked <= 0.0 || asked >= 1.0) return;
    qunsetenv("QT_SCALE_FACTOR");
    SetShownScale(asked);
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char* argv[], const char* noDisplayLine) {
    takeScaleBelowOne();
    StartMessages& messages = startMessages();
    messages.noDisplayLine = noDisplayLine;
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    std::vector<StartMessages::Message> held;
    {
        const std::lock_guard lock(messages.mutex);
        held.swap(messages.held);
    }
    for (const StartMessages::Message& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return app;
}

}  // namespace forms
