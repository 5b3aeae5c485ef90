#pragma once

// Real pointer and key events for the tests on an X server, through xdotool.
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QStringList>

class QWidget;

// Runs xdotool with the arguments; true when it succeeded.
bool kyXdotool(const QStringList& arguments);
// Where the X server has the pointer, as xdotool reports it; (-1, -1) when it cannot tell.
QPoint kyPointerLocation();
// Moves the pointer to the screen point.
bool kyMoveTo(QPoint global);
// Moves the pointer to the screen point and clicks the left button there.
bool kyClickAt(QPoint global);
// The same for a click meant as one of its own: one near the last such click waits out this
// process's double-click time first (one farther away is never part of a double click).
bool kyClickApart(QPoint global);
// Puts the pointer on the screen point, which lies on the widget, and waits until the widget has it:
// until the X server sends the pointer there, which is once the widget's window is in place and
// nothing of this program covers it. False when that did not come in time.
bool kyPointerOnto(QWidget* widget, QPoint global);
// Where the X server has the window on the screen, as xdotool reports it; null when it cannot tell.
QRect kyWindowGeometry(quintptr window);

// Where the widget last saw the pointer move to. The toolkit passes over a move to the point it
// last saw, so the next move of a test waits until the widget has seen the pointer put back.
class KyMoveWatch : public QObject
{
public:
    explicit KyMoveWatch(QWidget* widget);
    QPoint last{-1, -1};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A real drag: presses on from, moves to to in a few steps and lets go there, letting this
// process's events run meanwhile; true when xdotool did it all.
bool kyDragWithPointer(QPoint from, QPoint to);
