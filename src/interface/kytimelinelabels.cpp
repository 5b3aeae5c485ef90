#include "interface/kytimelinelabels.h"

#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QStaticText>
#include <QtGui/QTransform>

#include <algorithm>
#include <new>

namespace {

// A strip shows a few dozen numbers at a time; past this many kept ones the range has moved on.
constexpr int kyKeptLabels = 512;

} // namespace

struct KyTimeLineLabels::Private
{
    struct Label
    {
        QStaticText text;
        int width = 0;
    };

    QFont font;
    // From the top of a laid-out text to its baseline.
    qreal baselineOffset = 0.0;
    QHash<qint64, Label> labels;

    void use(const QFont& next)
    {
        font = next;
        labels.clear();
        // A laid-out line includes its positive leading above the baseline.
        const QFontMetricsF metrics(font);
        baselineOffset = metrics.ascent() + std::max<qreal>(0.0, metrics.leading());
    }

    const Label& label(qint64 number)
    {
        auto found = labels.constFind(number);
        if (found != labels.constEnd())
            return *found;
        if (labels.size() >= kyKeptLabels)
            labels.clear();
        Label made;
        const QString text = QString::number(number);
        made.text.setText(text);
        made.text.setTextFormat(Qt::PlainText);
        made.text.prepare(QTransform(), font);
        made.width = QFontMetrics(font).horizontalAdvance(text);
        return *labels.insert(number, made);
    }
};

KyTimeLineLabels::KyTimeLineLabels() : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->use(d->font);
}

KyTimeLineLabels::~KyTimeLineLabels() = default;

void KyTimeLineLabels::setFont(const QFont& font)
{
    if (font != d->font)
        d->use(font);
}

int KyTimeLineLabels::width(qint64 number)
{
    return d->label(number).width;
}

void KyTimeLineLabels::draw(QPainter& painter, int x, int baseline, qint64 number)
{
    painter.drawStaticText(QPointF(x, qreal(baseline) - d->baselineOffset), d->label(number).text);
}
