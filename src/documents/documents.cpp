#include "documents.h"

#include <QPainter>

namespace documents {

void Paint(Document, QPainter&) {}

QString AccessibleText(Document) { return {}; }

}  // namespace documents
