#include "start.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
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
// size). A scale factor below 1 asked of Qt, for every display (QT_SCALE_FACTOR) or for one
// (QT_SCREEN_SCALE_FACTORS, by place or by name), is taken from Qt before it starts (Qt is given
// 1 in its place), and the screens show themselves at it, as they do when they are scaled down
// to fit the display.
std::optional<double> belowOne(QStringView factor) {
    bool isNumber = false;
    const double value = factor.toDouble(&isNumber);
    if (!isNumber || value <= 0.0 || value >= 1.0) return std::nullopt;
    return value;
}

void takeScalesBelowOne() {
    ShownScales scales;
    if (const auto every = belowOne(qEnvironmentVariable("QT_SCALE_FACTOR"))) {
        scales.everyDisplay = *every;
        qunsetenv("QT_SCALE_FACTOR");
    }
    // Entries "FACTOR", for the display at the entry's place, or "NAME=FACTOR", as Qt reads them.
    const QStringList entries = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").split(u';');
    QStringList leftToQt;
    bool taken = false;
    for (qsizetype place = 0; place < entries.size(); ++place) {
        const QString& entry = entries[place];
        const qsizetype equals = entry.lastIndexOf(u'=');
        const auto factor = belowOne(QStringView(entry).mid(equals > 0 ? equals + 1 : 0));
        if (!factor) {
            leftToQt << entry;
            continue;
        }
        taken = true;
        if (equals > 0) {
            scales.byName.emplace_back(entry.left(equals), *factor);
            leftToQt << entry.left(equals + 1) + QStringLiteral("1");
        } else {
            scales.byPlace.resize(static_cast<size_t>(place) + 1, 1.0);
            scales.byPlace[static_cast<size_t>(place)] = *factor;
            leftToQt << QStringLiteral("1");
        }
    }
    if (taken) qputenv("QT_SCREEN_SCALE_FACTORS", leftToQt.join(u';').toLocal8Bit());
    SetShownScales(std::move(scales));
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char* argv[], const char* noDisplayLine) {
    takeScalesBelowOne();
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
