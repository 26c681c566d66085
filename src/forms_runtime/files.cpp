#include "files.h"

#include <QSaveFile>

namespace forms {

std::optional<QString> WriteWhole(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // Never straight into the target, even where a file beside it cannot be made.
    file.setDirectWriteFallback(false);
    // Unbuffered: a write that stops short (a full disk) is seen here, not lost in a flush that
    // the commit does not check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    // A write that stops short tells no reason: the next one, of what is left, fails with it
    // (a full disk).
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) break;
        written += n;
    }
    if (written != bytes.size() || file.size() != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace forms
