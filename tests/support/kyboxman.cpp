/*
 * Builds a small figure of three stacked boxes as OBJ and Poser text, and finds it again in a
 * picture by colour. write() stores the geometry first and then the figure, which refers to it by
 * path, group and material name. For reading back, a hue test picks the pixels, screenPixels()
 * collects them and centroid() reduces them to one point. The hues tested must agree with the
 * KdColor lines of write().
 */
#include "kyboxman.h"

#include "kytesthome.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cstdlib>

QByteArray KyBoxMan::objVertex(double x, double y, double z)
{
    const double unit = 243.84;
    return "v " + QByteArray::number(x / unit, 'g', 9) + ' ' + QByteArray::number(y / unit, 'g', 9) + ' ' +
           QByteArray::number(z / unit, 'g', 9) + '\n';
}

// The bits of a corner's index choose its signs: 4 for x, 2 for y, 1 for z, so corner 5 lies at
// +x, -y, +z. The face table relies on this numbering, and on its corner order for the outward
// winding.
QByteArray KyBoxMan::objBox(double cx, double cy, double cz, double hx, double hy, double hz, int firstVertex,
                            const QByteArray& group)
{
    QByteArray text = "g " + group + "\nusemtl " + group + "Color\n";
    for (int i = 0; i < 8; ++i)
        text += objVertex(cx + (i & 4 ? hx : -hx), cy + (i & 2 ? hy : -hy), cz + (i & 1 ? hz : -hz));
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& face : faces) {
        text += 'f';
        for (int corner : face)
            text += ' ' + QByteArray::number(firstVertex + corner);
        text += '\n';
    }
    return text;
}

bool KyBoxMan::write(const QString& poserFolder, const QString& figurePath)
{
    // OBJ numbers vertices through the whole file, so these boxes of eight corners start at 1, 9
    // and 17.
    QByteArray body = objBox(0, 90, 0, 14, 10, 10, 1, "hip");
    body += objBox(0, 115, 0, 17, 15, 10, 9, "chest");
    body += objBox(0, 143, 0, 9, 10, 9, 17, "head");
    if (!KyTestHome::writeFile(poserFolder + QStringLiteral("/Runtime/Geometries/boxes/boxman.obj"), body))
        return false;
    const auto poserPoint = [](double y) { return "0 " + QByteArray::number(y / 243.84, 'g', 9) + " 0"; };
    QByteArray figure = "figureResFile :Runtime:Geometries:boxes:boxman.obj\n";
    for (const char* actor : {"BODY", "hip", "chest", "head"})
        figure += QByteArray("actor ") + actor + ":1\n\t{\n\tname " + actor + "\n\t}\n";
    figure += "actor BODY:1\n\t{\n\tname BODY\n\tparent UNIVERSE\n\t}\n";
    // Each bone runs from the bottom to the top of its box: the chest, 115 with a half-height of
    // 15, gives 100 to 130.
    const struct
    {
        const char* name;
        const char* parent;
        double from;
        double to;
    } bones[] = {{"hip", "BODY", 80, 100}, {"chest", "hip", 100, 130}, {"head", "chest", 133, 153}};
    for (const auto& bone : bones)
        figure += QByteArray("actor ") + bone.name + ":1\n\t{\n\tname " + bone.name + "\n\tparent " + bone.parent +
                  ":1\n\torigin " + poserPoint(bone.from) + "\n\tendPoint " + poserPoint(bone.to) +
                  "\n\torientation 0 0 0\n\tgeomHandlerGeom 13 " + bone.name +
                  "\n\tchannels\n\t\t{\n\t\trotateX xrot\n\t\t\t{\n\t\t\tname Bend\n\t\t\t}\n\t\t}\n\t}\n";
    figure += "figure\n\t{\n\tname boxman\n\troot BODY:1\n"
              "\tmaterial hipColor\n\t\t{\n\t\tKdColor 0.8 0 0.8 1\n\t\t}\n"
              "\tmaterial chestColor\n\t\t{\n\t\tKdColor 0.9 0.5 0 1\n\t\t}\n"
              "\tmaterial headColor\n\t\t{\n\t\tKdColor 0 0.7 0.7 1\n\t\t}\n\t}\n";
    return KyTestHome::writeFile(figurePath, figure);
}

// Greys have hue -1 and fail. The hue distance goes round the colour circle: 355 against 33 gives
// 862 % 360 - 180 = -38, so 38 degrees rather than 322.
bool KyBoxMan::hasHue(QRgb c, int hue)
{
    const QColor colour(c);
    const int h = colour.hsvHue();
    return h >= 0 && colour.hsvSaturation() > 90 && colour.value() > 60 && std::abs(((h - hue + 540) % 360) - 180) < 18;
}

bool KyBoxMan::isHip(QRgb c)
{
    return hasHue(c, 300);
}

bool KyBoxMan::isChest(QRgb c)
{
    // The chest's KdColor 0.9 0.5 0 has the hue 60 * 0.5 / 0.9, about 33.
    return hasHue(c, 33);
}

bool KyBoxMan::isHead(QRgb c)
{
    return hasHue(c, 180);
}

QList<QPoint> KyBoxMan::screenPixels(const QImage& screen, const QRect& inside, const std::function<bool(QRgb)>& test)
{
    QList<QPoint> found;
    // Clipping keeps pixel() inside the image; with no overlap the loops do not run.
    const QRect within = inside.intersected(screen.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (test(screen.pixel(x, y)))
                found << QPoint(x, y);
    return found;
}

QPointF KyBoxMan::centroid(const QList<QPoint>& points)
{
    double x = 0, y = 0;
    for (const QPoint& p : points) {
        x += p.x();
        y += p.y();
    }
    return points.isEmpty() ? QPointF(-1, -1) : QPointF(x / double(points.size()), y / double(points.size()));
}
