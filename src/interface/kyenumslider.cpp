#include "kyenumslider.h"

KyEnumSlider::KyEnumSlider(QWidget* parent, const char* name)
    : KyIntSlider(parent, name)
{
    setClamped(true);
    setMinMax(0, 0);
}

KyEnumSlider::~KyEnumSlider() = default;

void KyEnumSlider::addItem(const QString& text)
{
    m_items.append(text);
    setMinMax(0, int(m_items.size()) - 1);
    updateText();
}

int KyEnumSlider::count() const
{
    return int(m_items.size());
}

QString KyEnumSlider::itemText(int index) const
{
    return m_items.value(index);
}

QString KyEnumSlider::formatText(int value) const
{
    return m_items.value(value);
}
