// Draws the pictures of the core library's built-in image table, the splash and about screens'
// backgrounds and the activity bar's logo, and writes them as a C++ source of the table: each
// picture's 32-bit pixels in Qt's compressed form (a 4-byte big-endian length and a zlib stream).
// Run at build time on the offscreen platform: kyimagegen <output.cpp>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A lit sphere, shaded per pixel: the program poses and renders figures, so its pictures show
// shaded forms.
void drawSphere(QImage& image, QPointF centre, double radius, QColor base)
{
    // The direction towards the light: left, up (y grows downwards in the image) and towards the
    // viewer. Its length is almost exactly 1, so the dot product below needs no scaling.
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    for (int y = int(centre.y() - radius); y <= int(centre.y() + radius); ++y) {
        // Rows and columns outside the image are skipped, so a sphere may reach over the border
        // without writing beyond the pixels.
        if (y < 0 || y >= image.height())
            continue;
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = int(centre.x() - radius); x <= int(centre.x() + radius); ++x) {
            if (x < 0 || x >= image.width())
                continue;
            const double nx = (x - centre.x()) / radius;
            const double ny = (y - centre.y()) / radius;
            const double r2 = nx * nx + ny * ny;
            if (r2 > 1.0)
                continue;
            // The point lies on a unit sphere, so the depth of its normal follows from x and y.
            // The test above keeps the root's argument from being negative.
            const double nz = std::sqrt(1.0 - r2);
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            // The highlight sits near the middle, where the normal faces the viewer, pulled a
            // little towards the light. At the centre diffuse is 0.62, so the power gives about
            // 0.21 and specular 0.127; a base channel of 216 becomes 216 * 0.688 + 32, that is
            // 181.
            const double specular = std::pow(std::max(0.0, nz * 0.9 + diffuse * 0.1), 40.0) * 0.6;
            const double shade = 0.18 + 0.82 * diffuse;
            // Shade never falls below 0.18, which keeps the side away from the light visible. The
            // upper limit is needed because the highlight is added on top.
            const auto channel = [&](int c) { return std::min(255, int(c * shade + 255 * specular)); };
            // A soft edge against the background.
            const double edge = std::clamp((1.0 - std::sqrt(r2)) * radius, 0.0, 1.0);
            const QColor under = QColor::fromRgb(row[x]);
            const auto mix = [&](int a, int b) { return int(a * edge + b * (1.0 - edge)); };
            // The pixel is written fully opaque whatever its alpha was, which logoImage has to put
            // right afterwards.
            row[x] = qRgb(mix(channel(base.red()), under.red()), mix(channel(base.green()), under.green()),
                          mix(channel(base.blue()), under.blue()));
        }
    }
}

// Paints in layers: the vertical gradient covers every pixel, the glow lies over it and the grid
// comes last. The painter ends with the function, so drawSphere can then write to the pixels
// directly.
void drawBackground(QImage& image, QColor top, QColor bottom, QColor glow)
{
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillRect(image.rect(), fill);
    QRadialGradient light(image.width() * 0.72, image.height() * 0.45, image.height() * 0.6);
    light.setColorAt(0, glow);
    light.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), light);
    // A floor grid in perspective under the forms.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    const double horizon = image.height() * 0.62;
    // 25 lines fan out from one vanishing point and reach the bottom edge 90 pixels apart.
    for (int i = -12; i <= 12; ++i)
        painter.drawLine(QPointF(image.width() * 0.7, horizon), QPointF(image.width() * 0.7 + i * 90, image.height()));
    for (int i = 1; i < 9; ++i) {
        // Squaring the step widens the gaps towards the viewer. At a height of 480 the horizon is
        // at 297.6; the first line lies about 3 pixels below it and the eighth, 64/64, on the
        // bottom edge.
        const double y = horizon + (image.height() - horizon) * (i * i) / 64.0;
        painter.drawLine(QPointF(0, y), QPointF(image.width(), y));
    }
}

// The point is the left end of the title's baseline, not its top corner. The shadow is drawn first
// so that the title covers it.
void drawTitle(QImage& image, QPointF at, int pixelSize, const QString& title, const QString& subtitle)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 120));
    painter.drawText(at + QPointF(2, 2), title);
    painter.setPen(QColor(0xf4, 0xf0, 0xe8));
    painter.drawText(at, title);
    font.setBold(false);
    // The painter keeps its own copy of the font, so the change takes effect only with the next
    // setFont. A title of 64 pixels gets a subtitle of 25, as the division is whole.
    font.setPixelSize(pixelSize * 2 / 5);
    painter.setFont(font);
    painter.setPen(QColor(0xc8, 0xd0, 0xe0));
    painter.drawText(at + QPointF(4, pixelSize * 0.62), subtitle);
}

// The background must come first: it fills the image, whose memory starts out undefined, and the
// spheres blend their edges with it.
QImage splashImage()
{
    QImage image(640, 480, QImage::Format_RGB32);
    drawBackground(image, QColor(0x1c, 0x24, 0x3a), QColor(0x06, 0x08, 0x10), QColor(0x50, 0x70, 0xb0, 90));
    drawSphere(image, {470, 230}, 96, QColor(0xd8, 0x8a, 0x3c));
    drawSphere(image, {360, 330}, 42, QColor(0x4f, 0x8f, 0xd8));
    drawSphere(image, {555, 355}, 30, QColor(0x6c, 0xc0, 0x70));
    drawTitle(image, {40, 150}, 64, QStringLiteral("KAV Studio"), QStringLiteral("Pose, animate and render"));
    return image;
}

QImage aboutImage()
{
    QImage image(640, 480, QImage::Format_RGB32);
    drawBackground(image, QColor(0x2a, 0x1a, 0x30), QColor(0x08, 0x05, 0x0c), QColor(0xb0, 0x60, 0x90, 80));
    drawSphere(image, {480, 250}, 110, QColor(0x8a, 0x6c, 0xd8));
    drawSphere(image, {350, 360}, 36, QColor(0xd8, 0xb0, 0x3c));
    drawTitle(image, {40, 300}, 56, QStringLiteral("KAV Studio"), QStringLiteral("3D figures, posed and rendered"));
    return image;
}

// Works in three formats' order: plain ARGB while alpha is set by hand, premultiplied for the
// painter, and plain again for the table.
QImage logoImage()
{
    QImage image(151, 55, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    drawSphere(image, {27, 27}, 22, QColor(0xd8, 0x8a, 0x3c));
    // The sphere painted over a transparent ground is opaque inside its outline only.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x - 27, dy = y - 27;
            // Recomputes the sphere's alpha from the same centre and radius as the call above, so
            // the numbers must change together. At a distance of 21.5 alpha is 0.5, stored as 127;
            // from 22 on it is 0.
            const double alpha = std::clamp(22.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), int(alpha * 255));
        }
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xf4, 0xf0, 0xe8));
    // The text starts at 56, clear of the sphere that ends at 49, and its box reaches the right
    // border at 151.
    painter.drawText(QRect(56, 0, 95, 55), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KAV"));
    // The painter has to let go of the image before it is converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The alpha flag decides both the format the pixels are packed in and the flag written to the
// table, so the two can't disagree.
struct Entry
{
    const char* name;
    QImage image;
    bool alpha;
};

} // namespace

// Builds the whole source in memory, first one byte array per picture and then the table that
// refers to them, and opens the target only at the end. Wrong usage ends with 2 and a failed write
// with 1, so a build can stop on either.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kyimagegen <output.cpp>\n");
        return 2;
    }
    // Must be set before the application object is made, because that is when Qt picks its
    // platform. The application in turn must exist before any text is drawn.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Entry entries[] = {
        {"splashimage", splashImage(), false},
        {"aboutimage", aboutImage(), false},
        {"kavlogo", logoImage(), true},
    };
    QByteArray out;
    out += "// Written by tools/imagegen at build time: the built-in image table.\n";
    out += "#include \"interface/kyembeddedimage.h\"\n\nnamespace {\n\n";
    int index = 0;
    for (const Entry& entry : entries) {
        const QImage pixels = entry.image.convertToFormat(entry.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        QByteArray raw;
        // Copied row by row at exactly width * 4 bytes. The bytes of a pixel stay in the order of
        // the machine that runs the tool.
        for (int y = 0; y < pixels.height(); ++y)
            raw.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
        // The length in front is that of the unpacked pixels: 640 * 480 * 4 = 1228800 for the
        // splash picture.
        const QByteArray packed = qCompress(raw, 9);
        out += "const unsigned char kyEmbeddedData" + QByteArray::number(index++) + "[] = {";
        for (qsizetype i = 0; i < packed.size(); ++i) {
            if (i % 24 == 0)
                out += "\n";
            // Plain char may be signed; without the cast a byte of 255 would come out as -1, which
            // does not fit an unsigned char array.
            out += QByteArray::number(int(static_cast<unsigned char>(packed.at(i)))) + ",";
        }
        out += "\n};\n\n";
    }
    out += "} // namespace\n\nconst KyEmbeddedImage kyEmbeddedImageTable[] = {\n";
    // Counting starts again from 0 over the same entries in the same order, which is what ties
    // each table row to its own array.
    index = 0;
    for (const Entry& entry : entries) {
        const QByteArray data = "kyEmbeddedData" + QByteArray::number(index++);
        out += "    {\"" + QByteArray(entry.name) + "\", " + QByteArray::number(entry.image.width()) + ", "
               + QByteArray::number(entry.image.height()) + ", " + (entry.alpha ? "true" : "false") + ", sizeof("
               + data + "), " + data + "},\n";
    }
    // A row with a null name closes the table, which carries no count of its own.
    out += "    {nullptr, 0, 0, false, 0, nullptr},\n};\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "kyimagegen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
