#include "explorer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "drawing/picture_actions.h"
#include "explorer/curve_facts.h"
#include "figure/palette.h"
#include "forms_runtime/controls.h"
#include "forms_runtime/numbers.h"
#include "forms_runtime/screen.h"

namespace explorer {

namespace {

constexpr int kSpeeds[] = {1, 2, 4, 8};
// The part of the drawing area the figure fills, the rest a margin around it.
constexpr double kFill = 0.92;
// The window's font with "Carattere grande".
constexpr double kLargeFontFactor = 1.5;

QString degrees(double value) { return ReadoutNumber(value) + QStringLiteral("°"); }

// A number of the read-out, and an angle, as a screen reader says them.
QString spokenNumber(double value) { return forms::SpokenNumber(ReadoutNumber(value)); }
QString spokenDegrees(double value) {
    return spokenNumber(value) + (std::abs(std::round(value * 1e4) / 1e4) == 1.0
                                      ? QStringLiteral(" grado")
                                      : QStringLiteral(" gradi"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The drawing area.

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(200, 150);
    surface_.SetMaximumSize(forms::Screen::LargestDisplaySize());
    setAccessibleName(QStringLiteral("Disegno della curva"));
}

void Canvas::ShowChanges() {
    const QRegion changed = surface_.TakeChangedRegion();
    // Painted at once, not when the event loop next turns: a frame of play, a step of a drag
    // reaches the screen with no wait on Qt's own timer for updates.
    if (!changed.isEmpty()) repaint(forms::LogicalRegion(changed, surface_.DevicePixelRatio()));
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    surface_.Paint(p, event->region());
    if (hasFocus()) {
        // Where the keyboard is: a dotted frame inside the area.
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    surface_.Resize(size(), devicePixelRatioF());
    emit Resized();
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragFrom_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    setFocus(Qt::MouseFocusReason);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    const QPoint moved = at - *dragFrom_;
    if (moved.isNull()) return;
    dragFrom_ = at;
    emit Dragged(moved.x(), moved.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragFrom_.reset();
        setCursor(Qt::OpenHandCursor);
    }
}

// ---------------------------------------------------------------------------------------------
// The window.

Explorer::Explorer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Esplora"));
    setObjectName(QStringLiteral("Esplora"));
    buildControls();
    announcement_ = new forms::Announcement(this);
    // A screen reader hears a choice's value with its box, and each new one as it is made.
    for (QComboBox* box : {SpeedBox, LineWidthBox}) {
        const auto describe = [box] {
            box->setAccessibleDescription(box->currentData(Qt::AccessibleTextRole).toString());
        };
        describe();
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, describe] {
            describe();
            announcement_->Say(box->accessibleName() + QStringLiteral(", ") +
                               box->accessibleDescription());
        });
    }
    model_ = std::make_unique<Cycloid>(Drawing->Surface(),
                                       Cycloid::Sources{incr_, PQ_, PM_, AA_, AB_, colour_});

    frames_.setTimerType(Qt::PreciseTimer);
    connect(&frames_, &QTimer::timeout, this, &Explorer::NextFrame);

    // Keys for the whole window; a text box keeps the ones it edits with.
    const auto key = [this](QKeySequence sequence, auto&& handler) {
        auto* a = new QAction(this);
        a->setShortcut(sequence);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
    };
    key(QKeySequence(Qt::Key_Left), [this] { StepBack(); });
    key(QKeySequence(Qt::Key_Right), [this] { StepForward(); });
    key(QKeySequence(Qt::Key_Home), [this] { GoToStart(); });
    key(QKeySequence(Qt::Key_End), [this] { GoToEnd(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { TurnView(-1.0, 0.0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { TurnView(1.0, 0.0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { TurnView(0.0, 1.0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { TurnView(0.0, -1.0); });
    key(QKeySequence::Copy, [this] { CopyImage(); });
    key(QKeySequence::Save, [this] { SaveImage(); });
    key(QKeySequence::Print, [this] { PrintImage(); });
}

Explorer::~Explorer() {
    // A text box losing the focus as the window goes would read its angle into it.
    AlfaBox->disconnect(this);
    BetaBox->disconnect(this);
}

void Explorer::buildControls() {
    auto* root = new QHBoxLayout(this);

    // Left: the drawing, and below it the tracing's controls.
    auto* left = new QVBoxLayout;
    root->addLayout(left, 1);
    Drawing = new Canvas(this);
    left->addWidget(Drawing, 1);
    connect(Drawing, &Canvas::Resized, this, &Explorer::redraw);
    connect(Drawing, &Canvas::Dragged, this, [this](int dx, int dy) {
        // Left-right turns alfa, up-down beta (up raises it).
        TurnView(dx * kDegreesPerPixel, -dy * kDegreesPerPixel);
    });

    // A button showing text, named name for a screen reader; its tip, as the screen reader
    // says it, is its description.
    const auto button = [this](const QString& text, const QString& name, const QString& tip,
                               const QString& spokenTip) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(name);
        b->setToolTip(tip);
        b->setAccessibleDescription(spokenTip);
        b->setAutoDefault(false);
        return b;
    };
    auto* tracing = new QHBoxLayout;
    left->addLayout(tracing);
    PlayButton = button(QStringLiteral("Avvia"), QStringLiteral("Avvia"),
                        QStringLiteral("Avvia o ferma il tracciamento (Spazio)"),
                        QStringLiteral("Avvia o ferma il tracciamento, tasto Spazio"));
    BackButton = button(QStringLiteral("◀ 1°"), QStringLiteral("Un grado indietro"),
                        QStringLiteral("Un grado indietro (freccia a sinistra)"),
                        QStringLiteral("Tasto freccia a sinistra"));
    ForwardButton = button(QStringLiteral("1° ▶"), QStringLiteral("Un grado avanti"),
                           QStringLiteral("Un grado avanti (freccia a destra)"),
                           QStringLiteral("Tasto freccia a destra"));
    StartButton = button(QStringLiteral("Inizio"), QStringLiteral("Inizio"),
                         QStringLiteral("All'inizio, θ = 0° (Home)"),
                         QStringLiteral("All'inizio, theta 0 gradi, tasto Home"));
    EndButton = button(QStringLiteral("Fine"), QStringLiteral("Fine"),
                       QStringLiteral("Alla fine della curva (Fine)"),
                       QStringLiteral("Alla fine della curva, tasto Fine"));
    for (QPushButton* b : {PlayButton, BackButton, ForwardButton, StartButton, EndButton}) {
        tracing->addWidget(b);
    }
    connect(PlayButton, &QPushButton::clicked, this, &Explorer::TogglePlay);
    connect(BackButton, &QPushButton::clicked, this, &Explorer::StepBack);
    connect(ForwardButton, &QPushButton::clicked, this, &Explorer::StepForward);
    connect(StartButton, &QPushButton::clicked, this, &Explorer::GoToStart);
    connect(EndButton, &QPushButton::clicked, this, &Explorer::GoToEnd);
    auto* speedLabel = new QLabel(QStringLiteral("&Velocità"), this);
    SpeedBox = new QComboBox(this);
    for (int speed : kSpeeds) {
        SpeedBox->addItem(QStringLiteral("%1×").arg(speed), speed);
        SpeedBox->setItemData(
            SpeedBox->count() - 1,
            speed == 1 ? QStringLiteral("1 volta") : QStringLiteral("%1 volte").arg(speed),
            Qt::AccessibleTextRole);
    }
    SpeedBox->setAccessibleName(QStringLiteral("Velocità"));
    SpeedBox->view()->setAccessibleName(QStringLiteral("Velocità"));
    speedLabel->setBuddy(SpeedBox);
    tracing->addSpacing(12);
    tracing->addWidget(speedLabel);
    tracing->addWidget(SpeedBox);
    tracing->addStretch(1);

    auto* angle = new QHBoxLayout;
    left->addLayout(angle);
    auto* angleLabel = new QLabel(QStringLiteral("&Angolo θ"), this);
    angleLabel->setAccessibleName(QStringLiteral("Angolo theta"));
    AngleSlider = new QSlider(Qt::Horizontal, this);
    AngleSlider->setRange(0, 360);
    AngleSlider->setSingleStep(1);
    AngleSlider->setPageStep(15);
    AngleSlider->setAccessibleName(QStringLiteral("Angolo theta"));
    angleLabel->setBuddy(AngleSlider);
    angle->addWidget(angleLabel);
    angle->addWidget(AngleSlider, 1);
    connect(AngleSlider, &QSlider::valueChanged, this, &Explorer::SetTheta);

    // Right: the read-out, the view, what the numbers mean, the projector's choices, the
    // picture and the way back.
    auto* right = new QVBoxLayout;
    root->addLayout(right, 0);
    const auto group = [this, right](const QString& title) {
        auto* g = new QGroupBox(title, this);
        right->addWidget(g);
        return g;
    };

    auto* readoutGroup = group(QStringLiteral("Punto"));
    auto* readoutLayout = new QVBoxLayout(readoutGroup);
    Readout = new QLabel(this);
    Readout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Readout->setFocusPolicy(Qt::StrongFocus);
    // Read, in the group "Punto", as its text is said (see spokenReadout()).
    readoutLayout->addWidget(Readout);

    auto* viewGroup = group(QStringLiteral("Vista"));
    auto* viewLayout = new QGridLayout(viewGroup);
    // A screen reader reads a box by its label, which it therefore hears in words.
    const auto angleBox = [this, viewLayout](const QString& label, const QString& spokenLabel,
                                             const QString& name, int row) {
        auto* l = new QLabel(label, this);
        l->setAccessibleName(spokenLabel);
        auto* box = new QLineEdit(this);
        box->setAccessibleName(name);
        l->setBuddy(box);
        viewLayout->addWidget(l, row, 0);
        viewLayout->addWidget(box, row, 1);
        connect(box, &QLineEdit::editingFinished, this, [this, box] { readAngle(box); });
        return box;
    };
    AlfaBox = angleBox(QStringLiteral("a&lfa (°)"), QStringLiteral("alfa in gradi"),
                       QStringLiteral("alfa, in gradi"), 0);
    BetaBox = angleBox(QStringLiteral("&beta (°)"), QStringLiteral("beta in gradi"),
                       QStringLiteral("beta, in gradi"), 1);
    Form3AnglesButton =
        button(QStringLiteral("Angoli di &Form3"), QStringLiteral("Angoli di Form3"),
               QStringLiteral("Torna agli angoli dati in Form3"),
               QStringLiteral("Torna agli angoli dati in Form3"));
    viewLayout->addWidget(Form3AnglesButton, 2, 0, 1, 2);
    auto* viewHint = new QLabel(
        QStringLiteral("Trascinare il disegno, o Ctrl e le frecce, per girare la vista."), this);
    viewHint->setWordWrap(true);
    viewLayout->addWidget(viewHint, 3, 0, 1, 2);
    connect(Form3AnglesButton, &QPushButton::clicked, this, &Explorer::Form3Angles);

    auto* meaningGroup = group(QStringLiteral("Che cosa dicono i numeri"));
    auto* meaningLayout = new QVBoxLayout(meaningGroup);
    Meaning = new QLabel(this);
    Meaning->setWordWrap(true);
    Meaning->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Meaning->setFocusPolicy(Qt::StrongFocus);
    // Read, in the group "Che cosa dicono i numeri", as its text is said.
    meaningLayout->addWidget(Meaning);
    AllTurnsBox = new QCheckBox(QStringLiteral("&Giri completi"), this);
    AllTurnsBox->setAccessibleName(QStringLiteral("Giri completi"));
    meaningLayout->addWidget(AllTurnsBox);
    connect(AllTurnsBox, &QCheckBox::toggled, this, [this] {
        updateTurns();
        redraw();
    });

    auto* projectorGroup = group(QStringLiteral("Proiettore"));
    auto* projectorLayout = new QGridLayout(projectorGroup);
    auto* widthLabel = new QLabel(QStringLiteral("&Spessore"), this);
    LineWidthBox = new QComboBox(this);
    for (int px = 1; px <= 4; ++px) {
        LineWidthBox->addItem(QStringLiteral("%1 px").arg(px), px);
        LineWidthBox->setItemData(
            LineWidthBox->count() - 1,
            px == 1 ? QStringLiteral("1 pixel") : QStringLiteral("%1 pixel").arg(px),
            Qt::AccessibleTextRole);
    }
    LineWidthBox->setCurrentIndex(1);  // 2 px, as the drawing screen's curve
    LineWidthBox->setAccessibleName(QStringLiteral("Spessore delle linee"));
    LineWidthBox->view()->setAccessibleName(QStringLiteral("Spessore delle linee"));
    widthLabel->setBuddy(LineWidthBox);
    LargeFontBox = new QCheckBox(QStringLiteral("Carattere g&rande"), this);
    LargeFontBox->setAccessibleName(QStringLiteral("Carattere grande"));
    projectorLayout->addWidget(widthLabel, 0, 0);
    projectorLayout->addWidget(LineWidthBox, 0, 1);
    projectorLayout->addWidget(LargeFontBox, 1, 0, 1, 2);
    connect(LineWidthBox, &QComboBox::currentIndexChanged, this, &Explorer::redraw);
    connect(LargeFontBox, &QCheckBox::toggled, this, &Explorer::applyFont);

    auto* pictureRow = new QHBoxLayout;
    right->addLayout(pictureRow);
    CopyButton =
        button(QStringLiteral("Copia"), QStringLiteral("Copia l'immagine"),
               QStringLiteral("Copia l'immagine (Ctrl+C)"), QStringLiteral("Tasti Control e C"));
    SaveButton =
        button(QStringLiteral("Salva..."), QStringLiteral("Salva l'immagine"),
               QStringLiteral("Salva l'immagine (Ctrl+S)"), QStringLiteral("Tasti Control e S"));
    PrintButton = button(QStringLiteral("Stampa..."), QStringLiteral("Stampa"),
                         QStringLiteral("Stampa (Ctrl+P)"), QStringLiteral("Tasti Control e P"));
    pictureRow->addWidget(CopyButton);
    pictureRow->addWidget(SaveButton);
    pictureRow->addWidget(PrintButton);
    connect(CopyButton, &QPushButton::clicked, this, &Explorer::CopyImage);
    connect(SaveButton, &QPushButton::clicked, this, &Explorer::SaveImage);
    connect(PrintButton, &QPushButton::clicked, this, &Explorer::PrintImage);

    right->addStretch(1);
    CloseButton = button(QStringLiteral("Chiudi"), QStringLiteral("Chiudi"),
                         QStringLiteral("Chiude la finestra e torna a Form4 (Esc)"),
                         QStringLiteral("Chiude la finestra e torna a Form4, tasto Esc"));
    right->addWidget(CloseButton);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    // The right column keeps a width that fits its texts.
    for (QGroupBox* g : findChildren<QGroupBox*>()) g->setMaximumWidth(420);

    setTabOrder(Drawing, PlayButton);
    setTabOrder(PlayButton, BackButton);
    setTabOrder(BackButton, ForwardButton);
    setTabOrder(ForwardButton, StartButton);
    setTabOrder(StartButton, EndButton);
    setTabOrder(EndButton, SpeedBox);
    setTabOrder(SpeedBox, AngleSlider);
    setTabOrder(AngleSlider, Readout);
    setTabOrder(Readout, AlfaBox);
    setTabOrder(AlfaBox, BetaBox);
    setTabOrder(BetaBox, Form3AnglesButton);
    setTabOrder(Form3AnglesButton, Meaning);
    setTabOrder(Meaning, AllTurnsBox);
    setTabOrder(AllTurnsBox, LineWidthBox);
    setTabOrder(LineWidthBox, LargeFontBox);
    setTabOrder(LargeFontBox, CopyButton);
    setTabOrder(CopyButton, SaveButton);
    setTabOrder(SaveButton, PrintButton);
    setTabOrder(PrintButton, CloseButton);
}

void Explorer::Explore(const FigureValues& figure, double Incr) {
    stopPlay();
    figure_ = figure;
    incr_ = Incr;
    PQ_ = figure.R;
    PM_ = figure.r;
    alfa_ = figure.alfa;
    beta_ = figure.beta;
    theta_ = 0;
    prepareModel();
    {
        const QSignalBlocker block(AllTurnsBox);
        AllTurnsBox->setChecked(false);
    }
    Meaning->setText(MeaningText(figure.R, figure.r));
    Meaning->setAccessibleName(SpokenMeaningText(figure.R, figure.r));
    updateTurns();
    updateAngles();
    if (!shown_) {
        // The first time, most of the display, in its middle; later where the user left it.
        shown_ = true;
        if (QScreen* display = QGuiApplication::primaryScreen()) {
            const QRect available = display->availableGeometry();
            const QSize size(available.width() * 9 / 10, available.height() * 9 / 10);
            resize(size);
            move(available.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    }
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    Drawing->setFocus(Qt::OtherFocusReason);
    redraw();
}

int Explorer::LastTheta() const {
    const CurveFacts facts = FactsOf(figure_.R, figure_.r);
    if (AllTurnsBox->isChecked() && facts.allTurnsTraceable) return 360 * *facts.closingTurns;
    return 360;
}

int Explorer::Speed() const { return SpeedBox->currentData().toInt(); }

int Explorer::LineWidth() const { return LineWidthBox->currentData().toInt(); }

const forms::RasterSurface& Explorer::Surface() const { return Drawing->Surface(); }

void Explorer::prepareModel() {
    // As the drawing screen's activation sets them: P1, the radii, the angles (the view's
    // here), then the coefficients.
    Cycloid& c = *model_;
    c.P1 = 3.1415927F / 180.0F;
    c.R1 = figure_.R;
    c.R2 = figure_.r;
    c.AA = alfa_;
    c.AB = beta_;
    c.COEFFICIENTI();
}

Explorer::Point Explorer::PointAt(int theta) {
    Cycloid& c = *model_;
    c.PUNTO(theta);
    return {c.AB1, c.X, c.Y, c.Z, c.M, c.N};
}

QPointF Explorer::Form4Position(int theta) {
    // The drawing screen's centre: 110 across its 200 units, half its height down.
    float height = 0.0F;
    forms::NarrowToSingle(incr_ * 200.0, height);
    const double cx = 200.0F / 2.0F + 10.0F;
    const double cy = height / 2.0F;
    const Point p = PointAt(theta);
    // Narrowed to single precision as the surface narrows a position it is given.
    float x = 0.0F, y = 0.0F;
    forms::NarrowToSingle(cx + p.M, x);
    forms::NarrowToSingle(cy + p.N, y);
    return {x, y};
}

void Explorer::SetTheta(int theta) {
    theta = std::clamp(theta, 0, LastTheta());
    if (theta == theta_ && AngleSlider->value() == theta) return;
    theta_ = theta;
    {
        const QSignalBlocker block(AngleSlider);
        AngleSlider->setValue(theta_);
    }
    redraw();
    // A step tells the screen reader where the point is; play, only where it stops.
    if (!Playing()) announcement_->Say(spokenPoint());
}

void Explorer::TogglePlay() {
    if (Playing()) {
        stopPlay();
        return;
    }
    if (theta_ >= LastTheta()) SetTheta(0);
    // A frame for each of the display's.
    const QScreen* display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const double rate =
        display != nullptr && display->refreshRate() > 1.0 ? display->refreshRate() : 60.0;
    frames_.start(std::max(1, static_cast<int>(1000.0 / rate)));
    PlayButton->setText(QStringLiteral("Pausa"));
    PlayButton->setAccessibleName(QStringLiteral("Pausa"));
}

void Explorer::stopPlay() {
    if (!frames_.isActive()) return;
    frames_.stop();
    PlayButton->setText(QStringLiteral("Avvia"));
    PlayButton->setAccessibleName(QStringLiteral("Avvia"));
    updateReadout();
    announcement_->Say(spokenPoint());
}

void Explorer::NextFrame() {
    SetTheta(theta_ + Speed());
    if (theta_ >= LastTheta()) stopPlay();
}

void Explorer::SetView(double alfa, double beta) {
    if (!std::isfinite(alfa) || !std::isfinite(beta)) return;
    alfa_ = alfa;
    beta_ = beta;
    prepareModel();
    updateAngles();
    redraw();
    announcement_->Say(QStringLiteral("Vista, alfa %1, beta %2")
                           .arg(forms::SpokenNumber(forms::NumberToText(alfa_)),
                                forms::SpokenNumber(forms::NumberToText(beta_))));
}

void Explorer::readAngle(QLineEdit* box) {
    const std::optional<double> value = forms::ReadNumber(box->text());
    if (!value || *value == (box == AlfaBox ? alfa_ : beta_)) {
        // Not a number, or the angle it had (the focus only passed through the box): the box
        // shows the angle again, and the view stays as it is, with nothing to tell.
        updateAngles();
        return;
    }
    if (box == AlfaBox) {
        SetView(*value, beta_);
    } else {
        SetView(alfa_, *value);
    }
}

void Explorer::updateAngles() {
    AlfaBox->setText(forms::NumberToText(alfa_));
    BetaBox->setText(forms::NumberToText(beta_));
}

void Explorer::updateTurns() {
    const CurveFacts facts = FactsOf(figure_.R, figure_.r);
    AllTurnsBox->setEnabled(facts.allTurnsTraceable);
    if (!facts.allTurnsTraceable) {
        const QSignalBlocker block(AllTurnsBox);
        AllTurnsBox->setChecked(false);
    }
    const int last = LastTheta();
    {
        const QSignalBlocker block(AngleSlider);
        AngleSlider->setRange(0, last);
    }
    if (theta_ > last) theta_ = last;
    updateBounds();
}

void Explorer::updateBounds() {
    // The base circles, flat: the first about the centre with radius R, the second about
    // (R + r, 0) with radius r; the axis goes up from the centre.
    const double R = figure_.R;
    const double r = figure_.r;
    double x0 = std::min(-std::abs(R), R + r - std::abs(r));
    double x1 = std::max(std::abs(R), R + r + std::abs(r));
    const double h = std::max(std::abs(R), std::abs(r));
    double y0 = -h;
    double y1 = h;
    // A point of the curve projects, whatever the view, within |X| + |Y| across and
    // Incr·(Z ± (|X| + |Y|)) down.
    Cycloid& c = *model_;
    prepareModel();
    const int last = LastTheta();
    for (int theta = 0; theta <= last; ++theta) {
        c.PUNTO(theta);
        const double b = std::abs(c.X) + std::abs(c.Y);
        x0 = std::min(x0, -b);
        x1 = std::max(x1, b);
        y0 = std::min(y0, incr_ * (c.Z - b));
        y1 = std::max(y1, incr_ * (c.Z + b));
    }
    bounds_ = QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

void Explorer::redraw() {
    if (!model_ || !isVisible()) return;
    forms::RasterSurface& surface = Drawing->Surface();
    const QSize area = surface.LogicalSize();
    Cycloid& c = *model_;

    // Equal units across and down, as on a calibrated drawing screen, as large as the figure
    // fits in every view.
    double unit =
        std::min(area.width() * kFill / bounds_.width(), area.height() * kFill / bounds_.height());
    if (!std::isfinite(unit) || unit <= 0.0) unit = 1.0;
    surface.ClearSurface();
    surface.SetScale(area.width() / unit, area.height() / unit);
    c.CX = static_cast<float>(surface.ScaleWidth() / 2.0 - bounds_.center().x());
    c.CY = static_cast<float>(surface.ScaleHeight() / 2.0 - bounds_.center().y());

    prepareModel();

    const int width = LineWidth();
    // As on the drawing screen at 2 px: the axis and the curve at the width, the base circles
    // one pixel thinner.
    surface.PenWidth(width);
    surface.DrawLine(c.CX, 0.0, c.CX, c.CY);
    surface.PenWidth(std::max(1, width - 1));
    c.CERCHI();

    const QColor colour = forms::PaletteColour(figure_.colour);
    surface.PenWidth(width);
    PointAt(0);
    double x = c.CX + c.M;
    double y = c.CY + c.N;
    for (int theta = 1; theta <= theta_; ++theta) {
        PointAt(theta);
        const double nx = c.CX + c.M;
        const double ny = c.CY + c.N;
        surface.DrawLine(x, y, nx, ny, colour);
        x = nx;
        y = ny;
    }

    // The current point, and a thin line down to its shadow on the base plane.
    PointAt(theta_);
    const double px = c.CX + c.M;
    const double py = c.CY + c.N;
    c.Z = 0.0;
    c.TRASFORM();
    const double sy = c.CY + c.N;
    const QColor shadow = forms::PaletteColour(8);
    surface.PenWidth(1);
    surface.DrawLine(px, py, px, sy, shadow);
    surface.PenWidth(width + 3);
    surface.PlotPoint(px, sy, shadow);
    surface.PenWidth(width + 7);
    surface.PlotPoint(px, py, Qt::black);
    surface.PenWidth(width + 3);
    surface.PlotPoint(px, py, colour);

    surface.AddCaption(
        FigureCaption({figure_.number, figure_.colour, figure_.R, figure_.r, alfa_, beta_}),
        colour);
    Drawing->ShowChanges();
    // The read-out follows the point while it plays; the drawing's description, which a screen
    // reader reads, is brought up to date where play stops.
    if (Playing())
        showReadout();
    else
        updateReadout();
    emit Redrawn();
}

QString Explorer::readoutText() {
    const Point p = PointAt(theta_);
    const QPointF at = Form4Position(theta_);
    const double beta1 = theta_ * (figure_.R / figure_.r);
    return QStringLiteral(
               "θ = %1\nβ₁ = θ·R/r = %2 (%3 giri)\nX = %4\nY = %5\nZ = %6\n"
               "Posizione su Form4: x = %7; y = %8")
        .arg(degrees(theta_), degrees(beta1), ReadoutNumber(beta1 / 360.0), ReadoutNumber(p.X),
             ReadoutNumber(p.Y), ReadoutNumber(p.Z), ReadoutNumber(at.x()), ReadoutNumber(at.y()));
}

QString Explorer::spokenReadout() {
    const Point p = PointAt(theta_);
    const QPointF at = Form4Position(theta_);
    const double beta1 = theta_ * (figure_.R / figure_.r);
    const double turns = std::round(beta1 / 360.0 * 1e4) / 1e4;
    return QStringLiteral(
               "theta %1. Beta uno uguale theta per erre grande fratto erre piccola uguale %2, "
               "%3 %4. X %5. Y %6. Z %7. Posizione su Form4, x %8, y %9.")
        .arg(spokenDegrees(theta_), spokenDegrees(beta1), spokenNumber(turns),
             std::abs(turns) == 1.0 ? QStringLiteral("giro") : QStringLiteral("giri"),
             spokenNumber(p.X), spokenNumber(p.Y), spokenNumber(p.Z), spokenNumber(at.x()),
             spokenNumber(at.y()));
}

void Explorer::showReadout() {
    Readout->setText(readoutText());
    Readout->setAccessibleName(spokenReadout());
}

void Explorer::updateReadout() {
    showReadout();
    // The drawing, as a screen reader describes it: where the point is.
    Drawing->setAccessibleDescription(spokenPoint());
}

QString Explorer::spokenPoint() {
    const Point p = PointAt(theta_);
    return QStringLiteral("theta %1, X %2, Y %3, Z %4")
        .arg(spokenDegrees(theta_), spokenNumber(p.X), spokenNumber(p.Y), spokenNumber(p.Z));
}

QString Explorer::LastAnnouncement() const { return announcement_->Text(); }

void Explorer::applyFont() {
    QFont f = QApplication::font(this);
    if (LargeFontBox->isChecked()) f.setPointSizeF(f.pointSizeF() * kLargeFontFactor);
    setFont(f);
}

void Explorer::keyPressEvent(QKeyEvent* event) {
    // Keys no control took.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        TogglePlay();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Explorer::closeEvent(QCloseEvent* event) {
    stopPlay();
    QWidget::closeEvent(event);
}

void Explorer::hideEvent(QHideEvent* event) {
    stopPlay();
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        // The picture's memory goes with the window, and so does the window's own buffer (a
        // window of the display's size holds tens of megabytes): both come back with the next
        // showing.
        Drawing->Surface().Release();
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) destroy();
        });
        emit Closed();
    }
}

void Explorer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange) applyFont();
}

void Explorer::CopyImage() {
    picture_actions::Copy(Drawing->Surface().Record(), devicePixelRatioF());
}

void Explorer::SaveImage() {
    picture_actions::Save(this, Drawing->Surface().Record(), devicePixelRatioF(),
                          [this](const QString& message) { tell(message); });
}

void Explorer::PrintImage() {
    picture_actions::Print(this, Drawing->Surface().Record(),
                           [this](const QString& message) { tell(message); });
}

void Explorer::tell(const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(forms::kApplicationTitle), message,
                    QMessageBox::Ok, this);
    box.exec();
}

}  // namespace explorer
