// The icon sets and the image functions of the style: tinting grey masks, fading them and
// blending one image over another.
#include "style/kystyle.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOption>

#include <new>

namespace {

// Brings an image to one of the two 32-bit layouts, so that callers can read its scan lines as
// QRgb. An image already in such a layout is returned as it is, sharing its pixels.
QImage kyArgb(const QImage& image)
{
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32)
        return image;
    // A premultiplied image is converted too, so colour and alpha can be read independently of
    // each other afterwards.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

} // namespace

QIcon KyStyle::iconSet(const QPixmap& normalOff, const QPixmap& normalOn, const QPixmap& disabledOff,
                       const QPixmap& disabledOn, const QPixmap& activeOff, const QPixmap& activeOn)
{
    QIcon icon;
    const struct {
        const QPixmap& pixmap;
        QIcon::Mode mode;
        QIcon::State state;
    } entries[] = {
        {normalOff, QIcon::Normal, QIcon::Off},     {normalOn, QIcon::Normal, QIcon::On},
        {disabledOff, QIcon::Disabled, QIcon::Off}, {disabledOn, QIcon::Disabled, QIcon::On},
        {activeOff, QIcon::Active, QIcon::Off},     {activeOn, QIcon::Active, QIcon::On},
    };
    // A null pixmap leaves its mode and state unset, and QIcon then derives that combination from
    // the pixmaps it does have.
    for (const auto& entry : entries)
        if (!entry.pixmap.isNull())
            icon.addPixmap(entry.pixmap, entry.mode, entry.state);
    return icon;
}

QIcon KyStyle::iconSet(StandardPixmap pixmap)
{
    const QStyle* style = QApplication::style();
    if (!style)
        return QIcon();
    QStyleOption option;
    // Each call overwrites the whole state of the one shared option, so the order in which the
    // compiler evaluates the six arguments below does not matter.
    const auto ask = [&](QStyle::State state) {
        option.state = state;
        return style->standardPixmap(pixmap, &option);
    };
    // The disabled pair is asked for by leaving State_Enabled out. The order must match the
    // parameters of the overload above.
    return iconSet(ask(State_Enabled), ask(State_Enabled | State_On), ask(State_None), ask(State_On), ask(State_Active),
                   ask(State_Active | State_On));
}

// Treats the red channel of the image as brightness and scales the colour by it. The result is
// ARGB32 even for an opaque source, and a null image gives a null result.
QImage KyStyle::adjustHSVImage(const QImage& image, const QColor& color, const QColor& blendColor, bool blend)
{
    const QImage source = kyArgb(image);
    const bool alpha = source.hasAlphaChannel();
    QImage result(source.size(), QImage::Format_ARGB32);
    const int r0 = color.red();
    const int g0 = color.green();
    const int b0 = color.blue();
    const float r2 = float(blendColor.red());
    const float g2 = float(blendColor.green());
    const float b2 = float(blendColor.blue());
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int i = qRed(in[x]);
            const int a = alpha ? qAlpha(in[x]) : 255;
            // A grey of 128 with a red of 200 gives 128 * 200 / 256 = 100. Dividing by 256 means
            // that 255 with 255 gives 254, not 255.
            int r = i * r0 / 256;
            int g = i * g0 / 256;
            int b = i * b0 / 256;
            // Blending changes the colour channels only and the pixel keeps its alpha. With alpha
            // 0, f is 0 and the pixel takes the blend colour whole, still with alpha 0.
            if (a < 255 && blend) {
                // The tinted pixel over the blend colour, in single precision.
                const float f = float(a) / 255.0f;
                const float rest = 1.0f - f;
                r = int(float(r) * f + r2 * rest);
                g = int(float(g) * f + g2 * rest);
                b = int(float(b) * f + b2 * rest);
            }
            out[x] = qRgba(r & 0xff, g & 0xff, b & 0xff, a & 0xff);
        }
    }
    return result;
}

// Replaces each pixel by one of two flat colours, so the shading of the mask is lost and only its
// alpha survives.
QImage KyStyle::fadeHSVImage(const QImage& image, const QColor& color, const QColor& fadeColor)
{
    const QImage source = kyArgb(image);
    const bool alpha = source.hasAlphaChannel();
    QImage result(source.size(), QImage::Format_ARGB32);
    // QColor::rgb() reports an opaque alpha. It is cut off here because the mask's alpha is put in
    // by OR, which could not lower it.
    const QRgb plain = color.rgb() & 0xffffffu;
    const QRgb faded = fadeColor.rgb() & 0xffffffu;
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int i = qRed(in[x]);
            const QRgb a = QRgb(alpha ? qAlpha(in[x]) : 255) << 24;
            // Only the middle greys select the fade colour: 127 gives faded, while 125, 129 and 0
            // give plain.
            out[x] = a | (i >= 126 && i <= 128 ? faded : plain);
        }
    }
    return result;
}

// Draws the source over the target. Images of different size leave the target untouched, its
// format included.
void KyStyle::blendImage(const QImage& source, QImage& target)
{
    if (source.size() != target.size())
        return;
    // Taken before the target changes. If both arguments are the same image, scanLine() detaches
    // the target and this copy keeps the old pixels.
    const QImage over = kyArgb(source);
    // The target is blended in place, also when it had another depth: it then becomes 32 bits.
    target = kyArgb(target);
    const bool alpha = over.hasAlphaChannel();
    for (int y = 0; y < target.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(over.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const int a = alpha ? qAlpha(in[x]) : 255;
            if (a == 255) {
                // An RGB32 source has no alpha of its own, so the top byte is forced to opaque.
                out[x] = in[x] | (alpha ? 0u : 0xff000000u);
                continue;
            }
            const float f = float(a) / 255.0f;
            const float rest = 1.0f - f;
            const QRgb t = out[x];
            // Below full opacity the target keeps its own alpha; a source alpha of 0 leaves its
            // colour as it was.
            out[x] = qRgba(int(float(qRed(t)) * rest + float(qRed(in[x])) * f),
                           int(float(qGreen(t)) * rest + float(qGreen(in[x])) * f),
                           int(float(qBlue(t)) * rest + float(qBlue(in[x])) * f), qAlpha(t));
        }
    }
}

void KyStyle::adjustHSV(QPixmap& pixmap, const QColor& color)
{
    // The black is a mere placeholder, as blending is off.
    pixmap = QPixmap::fromImage(adjustHSVImage(pixmap.toImage(), color, Qt::black, false));
}

void KyStyle::adjustHSV(QPixmap& pixmap, QPalette::ColorRole role)
{
    // The colours of the application's style, or the greys of a style without a definition.
    const auto* style = qobject_cast<const KyStyle*>(QApplication::style());
    adjustHSV(pixmap, (style ? style->getColors() : defaultColors(QPalette())).color(role));
}

// The caller owns the returned pixmap and must delete it.
QPixmap* KyStyle::adjustHSV(const QImage& image, const QColor& color, const QColor& blendColor, bool blend)
{
    QPixmap* pixmap = new (std::nothrow) QPixmap(QPixmap::fromImage(adjustHSVImage(image, color, blendColor, blend)));
    // The exception is a QString by value, so a handler for std::exception does not catch it.
    if (!pixmap)
        throw QString::fromLatin1("Out of Memory");
    return pixmap;
}
