/*
 * Lays out the intro screen, a painted document with a button over its lower edge, and on a click
 * hands the screen kept in form2_ to ShowScreen.
 */
#include "form1.h"

#include "documents/documents.h"

Form1::Form1(forms::Runtime& runtime, forms::ScreenHandle form2)
    : forms::Screen(runtime, QStringLiteral("Form1"), 11670, 8565, State::Normal, Drawing::None),
      form2_(std::move(form2)) {
    OLE1 = Place(new forms::DocumentContainer(this), 810, 570, 10335, 6255);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setAccessibleName(QStringLiteral("Equazioni della cicloide classica in assonometria"));
    OLE1->SetDocument([](QPainter& p) { documents::Paint(documents::Document::Intro, p); },
                      documents::AccessibleText(documents::Document::Intro));
    Command1 =
        Place(new forms::CommandButton(QStringLiteral("AVANTI"), this), 4320, 6240, 2895, 855);
    Command1->setObjectName(QStringLiteral("Command1"));
    // The document reaches down to 570 + 6255 = 6825 and the button starts at 6240, so it has to
    // be stacked above to stay visible and clickable.
    Command1->raise();
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    SetTabOrder({OLE1, Command1});
}

void Form1::Command1_Click() { ShowScreen(form2_); }
