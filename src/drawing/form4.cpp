#include "form4.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "drawing/picture_actions.h"

Form4::Form4(forms::Runtime& runtime, Cycloid::Sources sources, forms::ScreenHandle showForm3)
    : forms::Screen(runtime, QStringLiteral("Form4"), 10605, 6780, State::Maximised,
                    Drawing::Surface),
      Curve(DrawingSurface(), sources),
      showForm3_(std::move(showForm3)),
      colour_(sources.Miocolor) {
    // The drawing stays when another screen covers this one, and so does what the window shows.
    SetWhenCovered(WhenCovered::Kept);
    Command1 =
        Place(new forms::CommandButton(QStringLiteral("RIPRENDI"), this), 960, 720, 1695, 615);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = Place(new forms::CommandButton(QStringLiteral("Cancella e riprendi"), this), 3000,
                     720, 1695, 615);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = Place(new forms::CommandButton(QStringLiteral("ESCI"), this), 960, 1800, 1695, 615);
    Command3->setObjectName(QStringLiteral("Command3"));

    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    SetTabOrder({Command3, Command2, Command1});

    // The picture's actions: in the drawing's context menu, and their keys whenever the screen
    // is the active window.
    const auto action = [this](const QString& text, QKeySequence::StandardKey key,
                               void (Form4::*slot)()) {
        auto* a = new QAction(text, this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The menu tells the keys, whatever the desktop's habit for context menus.
        a->setShortcutVisibleInContextMenu(true);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    CopyAction = action(QStringLiteral("Copia l'immagine"), QKeySequence::Copy, &Form4::CopyImage);
    SaveAction =
        action(QStringLiteral("Salva l'immagine..."), QKeySequence::Save, &Form4::SaveImage);
    PrintAction = action(QStringLiteral("Stampa..."), QKeySequence::Print, &Form4::PrintImage);

    ExploreAction = new QAction(QStringLiteral("Esplora la curva..."), this);
    ExploreAction->setShortcut(QKeySequence(Qt::Key_F2));
    ExploreAction->setShortcutContext(Qt::WindowShortcut);
    ExploreAction->setShortcutVisibleInContextMenu(true);
    connect(ExploreAction, &QAction::triggered, this, &Form4::Explore);
    addAction(ExploreAction);
    updateExplore();

    DrawingMenu = new QMenu(this);
    DrawingMenu->setObjectName(QStringLiteral("DrawingMenu"));
    DrawingMenu->addAction(ExploreAction);
    DrawingMenu->addSeparator();
    DrawingMenu->addAction(CopyAction);
    DrawingMenu->addAction(SaveAction);
    DrawingMenu->addAction(PrintAction);
    // The Menu key and Shift+F10, whichever control has the focus. (Where the window system
    // turns the Menu key into a context menu event, that event comes first and opens the menu,
    // and the key then goes to the open menu.)
    auto* openMenu = new QAction(this);
    openMenu->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    openMenu->setShortcutContext(Qt::WindowShortcut);
    connect(openMenu, &QAction::triggered, this, [this] {
        OpenDrawingMenu(mapToGlobal(drawingPoint()), forms::MenuOpening::ByKeyboard);
    });
    addAction(openMenu);
}

void Form4::Form_Activate() {
    if (Curve.DrawFigure()) {
        const int number = static_cast<int>(DrawingSurface().Captions().size());
        spokenFigures_ << SpokenFigureCaption(
            {number, colour_, Curve.R1, Curve.R2, Curve.AA, Curve.AB});
        // The new curve is told as soon as it is drawn, wherever the focus is.
        Announce(spokenFigures_.constLast());
    }
    describeDrawing();
    updateExplore();
}

void Form4::updateExplore() {
    ExploreAction->setEnabled(!DrawingSurface().Captions().empty() &&
                              Curve.LastDrawn().has_value());
}

void Form4::Explore() {
    updateExplore();
    if (!ExploreAction->isEnabled()) return;
    emit ExploreCurve(Curve.LastDrawn()->figure, Curve.LastDrawn()->Incr);
}

void Form4::describeDrawing() {
    DescribeDrawing(spokenFigures_.isEmpty() ? QStringLiteral("Nessuna curva disegnata")
                                             : QStringLiteral("Circonferenze base in nero. ") +
                                                   spokenFigures_.join(QStringLiteral(". ")));
}

void Form4::Command1_Click() { ShowScreen(showForm3_); }

void Form4::Command2_Click() {
    DrawingSurface().ClearSurface();
    spokenFigures_.clear();
    describeDrawing();
    updateExplore();
    Announce(QStringLiteral("Disegno cancellato"));
    ShowScreen(showForm3_);
}

void Form4::Command3_Click() { EndProgram(); }

// The leading :: reaches the free function; the plain name would find this member, which takes no
// argument.
QStringList Form4::FigureCaptions() const { return ::FigureCaptions(DrawingSurface().Captions()); }

QPoint Form4::drawingPoint() const {
    // The middle of the client area, where the figure stands, right of and below the buttons.
    return rect().center();
}

void Form4::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // From the key, whichever control has the focus: the menu opens at the drawing.
        OpenDrawingMenu(mapToGlobal(drawingPoint()), forms::MenuOpening::ByKeyboard);
        return;
    }
    // A click on the drawing, not on a button.
    if (childAt(event->pos()) != nullptr) return;
    OpenDrawingMenu(event->globalPos(), forms::MenuOpening::ByMouse);
}

void Form4::OpenDrawingMenu(const QPoint& globalPos, forms::MenuOpening opening) {
    forms::ExecMenu(*DrawingMenu, globalPos, opening);
}

void Form4::CopyImage() {
    picture_actions::Copy(DrawingSurface().Record(), DrawingSurface().DevicePixelRatio());
}

void Form4::SaveImage() {
    picture_actions::Save(this, DrawingSurface().Record(), DrawingSurface().DevicePixelRatio(),
                          [this](const QString& message) { ShowMessage(message); });
}

bool Form4::SaveImageTo(const QString& fileName, picture::Format format) {
    picture::Options options;
    options.screenPixelRatio = DrawingSurface().DevicePixelRatio();
    return picture_actions::SaveTo(DrawingSurface().Record(), fileName, format, options,
                                   [this](const QString& message) { ShowMessage(message); });
}

void Form4::PrintImage() {
    picture_actions::Print(this, DrawingSurface().Record(),
                           [this](const QString& message) { ShowMessage(message); });
}

void Form4::PrintTo(QPagedPaintDevice& printer, forms::PrintColours colours) const {
    picture_actions::PrintPages(printer, DrawingSurface().Record(), colours);
}
