#pragma once

#include "kytestprogram.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QColor>

// KavStudio run from a program home on a virtual X server of its own, with a RunOnce script, to
// render a scene with the renderer plug-in; and the image files it writes, read by tools that
// share nothing with us.
namespace KyDelightProgramRun {

// The OBJ importer's default "Scale": a file unit is this many centimetres.
constexpr double objScale = 243.84;

// A program home with the renderer and the OBJ importer installed, the scene's files in "scene".
QString makeHome(const QString& name);

// An OBJ vertex line of a point given in centimetres.
QByteArray objVertex(double x, double y, double z);

// What every run's script does around the scene: once the program runs, the camera at
// (0, 105, 360) looking down -Z, the scene code (which may use "view", "camera", "options" and
// place(node, x, y, z)), then each render of renders (type and file) through the render manager,
// logged as "rendered <type> <result>", and the loaded plug-ins.
QByteArray renderScript(const QString& scene, const QList<QPair<int, QString>>& renders);

// Runs the program of home with script as its RunOnce script; imports is the number of import
// options dialogs the script's imports show: each is accepted, and every request after them
// takes its default.
KyProgramRun runProgram(const QString& home, const QByteArray& script, int imports);

// That the run ended well, its log holds every line of results, and the render finished.
void expectRendered(const KyProgramRun& run, const QStringList& results);

// Runs a tool and gives its standard output followed by its standard error.
QString tool(const QString& program, const QStringList& arguments);

// The pixels of a PNG file as python's zlib and struct read them, by "x,y"; "size" gives "W H".
QHash<QString, QString> pngPixels(const QString& file, const QList<QPoint>& points);
// One pixel of what pngPixels read; invalid when it was not read.
QColor pixel(const QHash<QString, QString>& read, const QPoint& p);

} // namespace KyDelightProgramRun
