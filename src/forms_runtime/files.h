#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace forms {

// Writes the bytes to the file all at once, through a file of its own beside it that takes the
// file's name only once all is written: on failure the file is as it was (no file, or the old
// one). Gives the system's reason when it fails.
std::optional<QString> WriteWhole(const QString& fileName, const QByteArray& bytes);

}  // namespace forms
