/*
 * Pairs a list of texts with the integer value of the base slider, which serves as an index into
 * it. Adding and removing items move the maximum along with the list, and updateText() turns the
 * value into the text shown.
 */
#include "interface/kyenumslider.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <new>

struct KyEnumSlider::Private
{
    QStringList items;
};

KyEnumSlider::KyEnumSlider(QWidget* parent, const char* name)
    : KyIntSlider(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setMinMax(0, 1);
    setClamped(true);
}

KyEnumSlider::~KyEnumSlider() = default;

int KyEnumSlider::addItem(const QString& text)
{
    const int n = int(d->items.size());
    // The first item shows at once, whatever the value.
    if (n == 0)
        setText(text);
    d->items.append(text);
    // The new item's index becomes the maximum: a third item gets index 2 and extends the range to
    // 2.
    setMax(n);
    return n;
}

void KyEnumSlider::removeItem(int index)
{
    if (index < 0 || index >= d->items.size())
        return;
    d->items.removeAt(index);
    const int count = int(d->items.size());
    // The value is pulled back before the maximum drops. With three items and value 2, removing
    // one sets the value to 1.
    if (getValue() >= count)
        setValue(count - 1);
    setMax(getMax() - 1);
    updateText();
}

void KyEnumSlider::renameItem(int index, const QString& text)
{
    if (index < 0 || index >= d->items.size())
        return;
    d->items.replace(index, text);
    updateText();
}

void KyEnumSlider::moveItem(int from, int to)
{
    if (from < 0 || from >= d->items.size())
        return;
    // From here on, the target counts among the remaining items. With A, B, C, moving 0 to 1 gives
    // B, A, C, and moving 0 to 2 finds only two items left and appends, giving B, C, A.
    const QString text = d->items.takeAt(from);
    if (to < d->items.size()) {
        to = std::max(to, 0);
        d->items.insert(to, text);
    } else {
        to = addItem(text);
    }
    setValue(to);
    // The index can stay the same while the item under it changes, so the text is refreshed
    // explicitly.
    updateText();
}

void KyEnumSlider::clear()
{
    d->items.clear();
    setMinMax(0, 1);
    setClamped(true);
    setText(QString());
}

int KyEnumSlider::getNumValues() const
{
    return int(d->items.size());
}

QString KyEnumSlider::getItem(int index) const
{
    return d->items.value(index);
}

void KyEnumSlider::updateText()
{
    if (getIndeterminate())
        setText(getIndeterminateText());
    else
        setText(d->items.value(getValue()));
}
