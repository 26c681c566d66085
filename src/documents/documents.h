#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPainter;

namespace documents {

// The explanatory documents of the intro screen and of the parameter screen.
enum class Document { Intro, Parameters };

// Paints the document from the top-left corner of the painter's device, at natural size.
void Paint(Document document, QPainter& painter);

// The document as a screen reader reads it, one paragraph a line (the formulas one a line): the
// formulas in spoken Italian mathematics, the abbreviations written out, and no sign that a
// screen reader would read aloud as its name.
QString AccessibleText(Document document);

// A stretch of a paragraph's text shown in red capitals.
struct Emphasis {
    qsizetype start = 0;
    qsizetype length = 0;
};

// One paragraph of a document, in the order the document shows them.
struct Paragraph {
    enum class Kind {
        Text,              // body text in lines of Liberation Mono
        RollingCondition,  // r β1 = R β and β1 = (R / r) β side by side
        Coordinates,       // the three equations of the traced point under one brace
    };
    Kind kind = Kind::Text;
    double pointSize = 12;
    // The text as written; for a formula paragraph, its readable linear form.
    QString text;
    // Where each line after the first begins, as indexes into text: the lines never wrap on
    // their own, they break only here.
    std::vector<qsizetype> lineStarts;
    std::vector<Emphasis> emphasis;
    // The paragraph as it is read out, when that differs from text.
    QString spoken;

    // True for a line of blanks only.
    bool IsBlank() const { return text.trimmed().isEmpty(); }
};

// The paragraphs of the document, first to last, and its left indent in points.
const std::vector<Paragraph>& Paragraphs(Document document);
double LeftIndentPoints(Document document);

// The lines of a text paragraph as they are shown: broken at lineStarts, the emphasised words in
// capitals. Joined together they give the text back but for the capitals.
QStringList ShownLines(const Paragraph& paragraph);

}  // namespace documents
