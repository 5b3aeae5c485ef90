#include "interface/kytimelinelabels.h"

#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QStaticText>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace {

// A strip shows a few dozen numbers at a time; past this many kept ones the range has moved on.
constexpr int kyKeptLabels = 512;
// Room around a number's ink for the soft edges of its glyphs.
constexpr int kyLabelMargin = 2;

// Whether the painter puts an image's pixels one to one onto the pixels of a raster target, so
// that copying a number's pixels gives what drawing its glyphs there would.
bool kyCopiesPixels(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy());
}

} // namespace

struct KyTimeLineLabels::Private
{
    struct Label
    {
        int width = 0;
        std::optional<QStaticText> text;
        // The number's pixels, and where they start from the left end of its baseline.
        QImage pixels;
        QPoint offset;
    };

    QFont font;
    QRgb color = 0;
    int dpiX = 0;
    int dpiY = 0;
    bool copyPixels = false;
    // From the top of a laid-out text to its baseline.
    qreal baselineOffset = 0.0;
    QHash<qint64, Label> labels;

    void use(const QFont& nextFont, QRgb nextColor, int nextDpiX, int nextDpiY)
    {
        font = nextFont;
        color = nextColor;
        dpiX = nextDpiX;
        dpiY = nextDpiY;
        labels.clear();
        // A laid-out line includes its positive leading above the baseline.
        const QFontMetricsF metrics(font);
        baselineOffset = metrics.ascent() + std::max<qreal>(0.0, metrics.leading());
    }

    Label& label(qint64 number)
    {
        auto found = labels.find(number);
        if (found != labels.end())
            return *found;
        if (labels.size() >= kyKeptLabels)
            labels.clear();
        Label made;
        made.width = QFontMetrics(font).horizontalAdvance(QString::number(number));
        return *labels.insert(number, made);
    }

    const QStaticText& text(qint64 number, Label& label) const
    {
        if (!label.text) {
            label.text.emplace(QString::number(number));
            label.text->setTextFormat(Qt::PlainText);
            label.text->prepare(QTransform(), font);
        }
        return *label.text;
    }

    // The number drawn once, in the pen's colour, on a clear image of the target's resolution, so
    // that the font takes the same size there as on the target.
    const QImage& pixels(qint64 number, Label& label) const
    {
        if (label.pixels.isNull()) {
            const QString digits = QString::number(number);
            const QFontMetrics metrics(font);
            const QRect ink = metrics.boundingRect(digits)
                                  .united(QRect(0, -metrics.ascent(), label.width, metrics.height()))
                                  .adjusted(-kyLabelMargin, -kyLabelMargin, kyLabelMargin, kyLabelMargin);
            label.offset = ink.topLeft();
            label.pixels = QImage(ink.size(), QImage::Format_ARGB32_Premultiplied);
            label.pixels.setDotsPerMeterX(qRound(dpiX / 0.0254));
            label.pixels.setDotsPerMeterY(qRound(dpiY / 0.0254));
            label.pixels.fill(Qt::transparent);
            QPainter painter(&label.pixels);
            painter.setFont(font);
            painter.setPen(QColor::fromRgba(color));
            painter.drawText(-ink.left(), -ink.top(), digits);
        }
        return label.pixels;
    }
};

KyTimeLineLabels::KyTimeLineLabels() : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->use(d->font, d->color, d->dpiX, d->dpiY);
}

KyTimeLineLabels::~KyTimeLineLabels() = default;

void KyTimeLineLabels::begin(const QPainter& painter)
{
    const QRgb color = painter.pen().color().rgba();
    const QPaintDevice* device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    if (painter.font() != d->font || color != d->color || dpiX != d->dpiX || dpiY != d->dpiY)
        d->use(painter.font(), color, dpiX, dpiY);
    d->copyPixels = kyCopiesPixels(painter);
}

int KyTimeLineLabels::width(qint64 number)
{
    return d->label(number).width;
}

void KyTimeLineLabels::draw(QPainter& painter, int x, int baseline, qint64 number)
{
    Private::Label& label = d->label(number);
    if (d->copyPixels)
        painter.drawImage(QPoint(x, baseline) + label.offset, d->pixels(number, label));
    else
        painter.drawStaticText(QPointF(x, qreal(baseline) - d->baselineOffset), d->text(number, label));
}
