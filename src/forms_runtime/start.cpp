#include "start.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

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

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char* argv[], const char* noDisplayLine) {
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
