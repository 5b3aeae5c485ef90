/*
 * Stacks the animation strip over the play strip and keeps the widget's minimum height in step
 * with the strips shown. The constructor, showAnimRange and a style change all end in
 * updateMinSize, and KyTimePane lays itself out by the resulting minimumSize.
 */
#include "interface/kytimelinewgt.h"

#include "interface/kyanimrangewgt.h"
#include "interface/kyplayrangewgt.h"
#include "style/kystyle.h"

#include <QtWidgets/QBoxLayout>

#include <new>

struct KyTimeLineWgt::Private
{
    // Kept apart from isVisible(), which is also false while a parent is hidden.
    bool animRangeShown = true;
    KyPlayRangeWgt* playRange = nullptr;
    KyAnimRangeWgt* animRange = nullptr;
};

KyTimeLineWgt::KyTimeLineWgt(QWidget* parent, const char* name)
    : QWidget(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QLatin1String(name));
    auto* layout = new (std::nothrow) QVBoxLayout(this);
    d->animRange = new (std::nothrow) KyAnimRangeWgt(this, "AnimRangeWgt");
    d->playRange = new (std::nothrow) KyPlayRangeWgt(this, "PlayRangeWgt");
    if (!layout || !d->animRange || !d->playRange)
        throw QStringLiteral("Out of Memory");
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, this));
    layout->addWidget(d->animRange);
    layout->addWidget(d->playRange);
    updateMinSize();
}

// Defaulted here because the unique_ptr needs the complete Private to delete it.
KyTimeLineWgt::~KyTimeLineWgt() = default;

void KyTimeLineWgt::showAnimRange(bool onOff)
{
    if (onOff == d->animRangeShown)
        return;
    d->animRangeShown = onOff;
    d->animRange->setVisible(onOff);
    updateMinSize();
}

bool KyTimeLineWgt::isAnimRangeShown() const
{
    return d->animRangeShown;
}

// With a play strip of 20, an animation strip of 30 and a margin of 4 the minimum height is 54, or
// 20 once the upper strip is hidden.
void KyTimeLineWgt::updateMinSize()
{
    int height = KyStyle::metric(KyStyle::PlayRangeThickness, this);
    if (d->animRangeShown)
        height += KyStyle::metric(KyStyle::AnimRangeThickness, this) + KyStyle::metric(KyStyle::GeneralMargin, this);
    setMinimumSize(200, height);
}

void KyTimeLineWgt::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        updateMinSize();
}
