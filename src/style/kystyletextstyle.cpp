/*
 * Keeps the fonts and colours of a text style in a flag list that does the index checks and the
 * flag search, and hands them out by value.
 */
#include "style/kystyletextstyle.h"

#include "style/kytstyleflaglist.h"

struct KyStyleTextStyle::Private
{
    KyTStyleFlagList<KyTextStyle> styles;
};

KyStyleTextStyle::KyStyleTextStyle() : d(std::make_unique<Private>()) {}

KyStyleTextStyle::~KyStyleTextStyle() = default;

void KyStyleTextStyle::addTextStyle(unsigned int flags, const KyTextStyle& style)
{
    d->styles.add(flags, style);
}

KyTextStyle KyStyleTextStyle::getTextStyle(int index, unsigned int* flags) const
{
    KyTextStyle style;
    d->styles.get(index, &style, flags, "Index out of range in KyStyleTextStyle::getTextStyle()");
    return style;
}

int KyStyleTextStyle::getNumTextStyles() const
{
    return d->styles.count();
}

void KyStyleTextStyle::clear()
{
    d->styles.clear();
}

KyTextStyle KyStyleTextStyle::findTextStyle(unsigned int flags, bool* found) const
{
    // A stored style may equal a default one, so a caller that must tell a match from a miss has
    // to pass found.
    const KyTextStyle* style = d->styles.find(flags);
    if (found)
        *found = style != nullptr;
    return style ? *style : KyTextStyle();
}
