#pragma once

#include <QtCore/QtGlobal>

// A point or a span on the time line: a signed count of ticks.
using KyTime = qint32;

constexpr KyTime kyTicksPerSecond = 4800;
// The scene's default time step: one frame at 30 frames per second.
constexpr KyTime kyDefaultTimeStep = 160;
