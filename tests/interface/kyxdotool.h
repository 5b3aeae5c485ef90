#pragma once

// Real pointer and key events for the tests on an X server, through xdotool.
#include <QtCore/QPoint>
#include <QtCore/QStringList>

// Runs xdotool with the arguments; true when it succeeded.
bool kyXdotool(const QStringList& arguments);
// Where the X server has the pointer, as xdotool reports it; (-1, -1) when it cannot tell.
QPoint kyPointerLocation();
// Moves the pointer to the screen point.
bool kyMoveTo(QPoint global);
// A real drag: presses on from, moves to to in a few steps and lets go there, letting this
// process's events run meanwhile; true when xdotool did it all.
bool kyDragWithPointer(QPoint from, QPoint to);
