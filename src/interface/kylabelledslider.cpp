#include "interface/kylabelledslider.h"

#include <new>

struct KyLabelledSlider::Private
{
    QStringList labels;
};

KyLabelledSlider::KyLabelledSlider(const QStringList& labels, Qt::Orientation, QWidget* parent, const char* name)
    : KyIntSlider(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->labels = labels;
    setMinMax(0, int(labels.size()) - 1);
    connect(this, &KyIntSlider::valueChanged, this, &KyLabelledSlider::updateLabel);
}

KyLabelledSlider::~KyLabelledSlider() = default;

void KyLabelledSlider::updateLabel(int)
{
    // The value text already shows the label's number, which is what this slider displays.
}
