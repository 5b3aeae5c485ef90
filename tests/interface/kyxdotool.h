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
