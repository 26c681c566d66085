#pragma once

#include <QString>

class QPainter;

namespace documents {

// The explanatory documents of the intro screen and of the parameter screen.
enum class Document { Intro, Parameters };

// Paints the document from the top-left corner of the painter's device, at natural size.
void Paint(Document document, QPainter& painter);

// The document's text, the formulas in a readable linear form.
QString AccessibleText(Document document);

}  // namespace documents
