#pragma once

#include <QStringList>

#include "figure/cycloid.h"
#include "figure/legend.h"
#include "figure/picture.h"
#include "forms_runtime/controls.h"
#include "forms_runtime/printing.h"
#include "forms_runtime/runtime.h"
#include "forms_runtime/screen.h"

class QAction;
class QMenu;
class QPagedPaintDevice;

// The drawing screen: every time it becomes active it draws the whole figure, with the current
// parameters and ratio, over what it already shows. The drawing's menu (a right click on the
// drawing, the Menu key or Shift+F10), or the keys Ctrl+C, Ctrl+S and Ctrl+P, copy, save or
// print the drawing with a legend of its figures; its first item, or F2, explores the last curve.
class Form4 : public forms::Screen {
    Q_OBJECT
public:
    // The values the figure is drawn from belong to the other screens; the shell hands them.
    Form4(forms::Runtime& runtime, Cycloid::Sources sources, forms::ScreenHandle showForm3);

    forms::CommandButton* Command1;  // RIPRENDI
    forms::CommandButton* Command2;  // Cancella e riprendi
    forms::CommandButton* Command3;  // ESCI

    // The figure, drawn on this screen's surface.
    Cycloid Curve;

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // The captions of the figures drawn since the last "Cancella e riprendi", oldest first:
    // "Curva 1, blu: R 30, r 2, alfa 45, beta 45".
    QStringList FigureCaptions() const;

    // "Copia l'immagine": the picture as image/png and image/svg+xml on the clipboard.
    void CopyImage();
    // "Salva l'immagine...": asks for a file and writes PNG, JPEG, SVG or PDF by the type chosen.
    void SaveImage();
    // Writes the picture to the file; a failure is told in a message box. True when written.
    bool SaveImageTo(const QString& fileName, picture::Format format);
    // "Stampa...": Qt's print dialog, then the picture fitted on the page.
    void PrintImage();
    void PrintTo(QPagedPaintDevice& printer,
                 forms::PrintColours colours = forms::PrintColours::Colour) const;

    QAction* CopyAction;
    QAction* SaveAction;
    QAction* PrintAction;
    // "Esplora la curva...", F2: the last curve drawn since the last erase, in a window of its
    // own; disabled when there is none.
    QAction* ExploreAction;
    void Explore();
    // The drawing's menu: the same one for the screen's life, so that a screen reader finds its
    // items each time it opens.
    QMenu* DrawingMenu;
    // Opens the drawing's menu at a point of the screen, in global coordinates: from the
    // keyboard with its first enabled item selected, by the mouse with none.
    void OpenDrawingMenu(const QPoint& globalPos, forms::MenuOpening opening);

signals:
    // The user asks to explore the last curve: what it was drawn with, and the ratio it was
    // projected with.
    void ExploreCurve(const FigureValues& figure, double Incr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What the drawing shows since it was last erased, for the screen reader.
    void describeDrawing();
    // Whether a curve was drawn since the last erase, for the explore action.
    void updateExplore();
    // Where the drawing's menu opens from a key, in the screen's coordinates.
    QPoint drawingPoint() const;
    forms::ScreenHandle showForm3_;
    const std::int16_t& colour_;  // the palette index of the last curve drawn
    // The figures drawn since the drawing was last erased, as a screen reader says them.
    QStringList spokenFigures_;
};
