#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QRgb>

#include <functional>

class QImage;

// The small figure of the tests that pose with the pointer: hip, chest and head, boxes of three
// flat colours one above the other, each bone bending about X through a channel named "Bend".
// It is found on the screen by its colours.
namespace KyBoxMan {

// A vertex of an OBJ file in centimetres; the importer's default scale makes a file unit 243.84 cm.
QByteArray objVertex(double x, double y, double z);
// A box of three half-extents about a centre (centimetres), wound to face out, in one OBJ group
// and the material "<group>Color"; its vertices are numbered on from firstVertex (1-based).
QByteArray objBox(double cx, double cy, double cz, double hx, double hy, double hz, int firstVertex,
                  const QByteArray& group);
// Writes the figure's geometry below the Poser folder (":Runtime:Geometries:boxes:boxman.obj") and
// the figure "boxman" that uses it to figurePath; false when a file could not be written.
bool write(const QString& poserFolder, const QString& figurePath);

// The three colours as the camera's headlight lights them, each kept apart by its hue.
bool hasHue(QRgb c, int hue);
bool isHip(QRgb c);
bool isChest(QRgb c);
bool isHead(QRgb c);

// The pixels of the screen (inside the rectangle) for which the test holds.
QList<QPoint> screenPixels(const QImage& screen, const QRect& inside, const std::function<bool(QRgb)>& test);
// The mean of the points; (-1, -1) for none.
QPointF centroid(const QList<QPoint>& points);

} // namespace KyBoxMan
