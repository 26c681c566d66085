#include "form2.h"

#include <cmath>

#include "figure/palette.h"
#include "forms_runtime/numbers.h"

Form2::Form2(forms::Runtime& runtime, forms::ScreenHandle form3)
    : forms::Screen(runtime, QStringLiteral("Form2"), 9855, 6840, State::Maximised,
                    Drawing::Surface),
      form3_(std::move(form3)) {
    Label1 = Place(new forms::Label(QStringLiteral("Per calibrare l' impostazione corretta della "
                                                   "risoluzione dello SCHERMO"),
                                    this),
                   360, 240, 9135, 495);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(forms::SansSerifFont(13.5));
    Label1->SetForeColor(QColor(255, 0, 0));

    HScroll1 = Place(new forms::HScrollBar(this), 480, 1080, 5895, 255);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->SetRange(1, 30, 1, 1);
    HScroll1->setValue(1);
    HScroll1->setAccessibleName(QStringLiteral("Rapporto verticale su orizzontale"));

    Command2 = Place(new forms::CommandButton(
                         QStringLiteral("KLICCARE  sulla barra di scorrimento fino a che la "
                                        "figura  risulti una CIRCONFERENZA"),
                         this),
                     360, 1560, 6255, 735);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Only an instruction: the scroll bar it speaks of carries it too, as its description.
    Command2->SetPresentation(forms::CommandButton::Presentation::Instruction);
    HScroll1->setAccessibleDescription(Command2->accessibleName());

    Text1 = Place(new forms::TextBox(QStringLiteral("Text1"), this), 360, 2880, 735, 375);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Rapporto"));

    Command1 = Place(new forms::CommandButton(QStringLiteral("OK - continua"), this), 3120, 2880,
                     1575, 615);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Heard as words: a screen reader reads the dash aloud.
    Command1->setAccessibleName(QStringLiteral("OK, continua"));

    Command3 = Place(new forms::CommandButton(QStringLiteral("ESCI"), this), 360, 4080, 1695, 615);
    Command3->setObjectName(QStringLiteral("Command3"));

    // Connected once the initial value is set, so that only the user's changes run the handler.
    connect(HScroll1, &forms::HScrollBar::Change, this, &Form2::HScroll1_Change);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);

    SetTabOrder({HScroll1, Text1, Command1, Command2, Command3});
}

void Form2::TRACCIA() {
    forms::RasterSurface& surface = DrawingSurface();
    const QColor red = forms::PaletteColour(4);
    for (const Direction& d : directions()) {
        XR = d.cos * kRadius;
        YR = d.sin * kRadius;
        surface.PenWidth(1);
        surface.PlotPoint(CX + XR, CY + YR, red);
    }
}

const std::vector<Form2::Direction>& Form2::directions() {
    // Every figure goes round the same angles; only the scale flattens it.
    if (directions_.empty() || directionsUnit_ != P1) {
        directions_.clear();
        // The angle grows by repeated addition: after 3600 steps it is a little above 360, so
        // the point at 360 degrees, which would fall on the first one, is never plotted.
        for (double theta = 0.0; theta <= 360.0; theta += 0.1)
            directions_.push_back({std::cos(P1 * theta), std::sin(P1 * theta)});
        directionsUnit_ = P1;
    }
    return directions_;
}

void Form2::COORDINATE() {
    forms::RasterSurface& surface = DrawingSurface();
    surface.PenWidth(1);
    const auto height = static_cast<float>(Incr * static_cast<double>(kScaleWidth));
    surface.SetScale(kScaleWidth, height);
    CX = kScaleWidth / 2.0F + kCentreShift;
    CY = height / 2.0F;
    surface.DrawLine(CX, 0.0, CX, height);
    surface.DrawLine(0.0, CY, kScaleWidth, CY);
    TRACCIA();
    const QString ratio = forms::NumberToText(Incr);
    DescribeDrawing(
        QStringLiteral(
            "Assi e circonferenza rossa da calibrare, rapporto verticale su orizzontale %1")
            .arg(ratio));
    // What the scroll bar tells after each step of the user's.
    HScroll1->SetSpokenValue(QStringLiteral("rapporto %1").arg(ratio));
}

void Form2::Command1_Click() {
    if (Incr > kThreshold) {
        ShowScreen(form3_);
    } else {
        ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    }
}

void Form2::Command3_Click() { EndProgram(); }

void Form2::Form_Activate() {
    P1 = 3.1415927F / 180.0F;
    Incr = kStartRatio;
    Text1->setText(forms::NumberToText(Incr));
    COORDINATE();
}

void Form2::HScroll1_Change() {
    const double ratio = HScroll1->value() * kStep + kBase;
    // While the ratio grows, each new, flatter figure lies inside the earlier ones and they stay;
    // a smaller ratio starts the picture afresh.
    if (Incr > ratio) DrawingSurface().ClearSurface();
    Incr = ratio;
    Text1->setText(forms::NumberToText(Incr));
    COORDINATE();
}
