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
    if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace forms
