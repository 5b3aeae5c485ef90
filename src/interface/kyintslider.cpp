#include "kyintslider.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include <algorithm>

struct KyIntSlider::Private
{
    int value = 0;
    int min = 0;
    int max = 1;
    bool clamped = false;
    QSlider* slider = nullptr;
    QLabel* text = nullptr;
};

KyIntSlider::KyIntSlider(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->slider = new QSlider(Qt::Horizontal, this);
    d->slider->setRange(d->min, d->max);
    d->text = new QLabel(this);
    d->text->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    layout->addWidget(d->slider, 1);
    layout->addWidget(d->text);
    connect(d->slider, &QSlider::valueChanged, this, &KyIntSlider::sliderMoved);
    updateText();
}

KyIntSlider::~KyIntSlider() = default;

void KyIntSlider::setMinMax(int min, int max)
{
    d->min = std::min(min, max);
    d->max = std::max(min, max);
    const QSignalBlocker block(d->slider);
    d->slider->setRange(d->min, d->max);
    d->slider->setValue(std::clamp(d->value, d->min, d->max));
    if (d->clamped)
        setValue(std::clamp(d->value, d->min, d->max));
}

int KyIntSlider::getMin() const
{
    return d->min;
}

int KyIntSlider::getMax() const
{
    return d->max;
}

int KyIntSlider::getValue() const
{
    return d->value;
}

void KyIntSlider::setTextVisible(bool visible)
{
    d->text->setVisible(visible);
}

void KyIntSlider::setClamped(bool clamped)
{
    d->clamped = clamped;
    if (clamped)
        setValue(d->value);
}

bool KyIntSlider::isClamped() const
{
    return d->clamped;
}

QString KyIntSlider::getText() const
{
    return d->text->text();
}

void KyIntSlider::setValue(int value)
{
    if (d->clamped)
        value = std::clamp(value, d->min, d->max);
    if (value == d->value)
        return;
    d->value = value;
    {
        const QSignalBlocker block(d->slider);
        d->slider->setValue(std::clamp(value, d->min, d->max));
    }
    updateText();
    emit valueChanged(value);
}

QString KyIntSlider::formatText(int value) const
{
    return QString::number(value);
}

void KyIntSlider::updateText()
{
    d->text->setText(formatText(d->value));
}

void KyIntSlider::sliderMoved(int value)
{
    setValue(value);
}
