/*
 * Passes a splitter's properties on to the QSplitter that the constructor makes. Each access goes
 * through splitter() and tests for null: without a widget the getters answer 0 or false and the
 * setters do nothing.
 */
#include "script/kysplitter.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QSplitter>

KySplitter::KySplitter(KyWidget* parent) : KyWidget(kyScriptNew<QSplitter>(widgetOf(parent)))
{
}

KySplitter::~KySplitter() = default;

QSplitter* KySplitter::splitter() const
{
    return static_cast<QSplitter*>(getWidget());
}

int KySplitter::getOrientation() const
{
    QSplitter* s = splitter();
    // The toolkit's own values are 1 for horizontal and 2 for vertical, so the script's 0 and 1
    // are translated, not cast.
    return s && s->orientation() == Qt::Vertical ? 1 : 0;
}

void KySplitter::setOrientation(int orientation)
{
    QSplitter* s = splitter();
    // Any other number, such as 2 or -1, leaves the orientation as it was.
    if (s && (orientation == 0 || orientation == 1))
        s->setOrientation(orientation == 1 ? Qt::Vertical : Qt::Horizontal);
}

int KySplitter::getHandleWidth() const
{
    QSplitter* s = splitter();
    return s ? s->handleWidth() : 0;
}

void KySplitter::setHandleWidth(int width)
{
    if (QSplitter* s = splitter())
        s->setHandleWidth(width);
}

bool KySplitter::getChildrenCollapsible() const
{
    QSplitter* s = splitter();
    return s && s->childrenCollapsible();
}

void KySplitter::setChildrenCollapsible(bool collapsible)
{
    if (QSplitter* s = splitter())
        s->setChildrenCollapsible(collapsible);
}

bool KySplitter::getOpaqueResize() const
{
    QSplitter* s = splitter();
    return s && s->opaqueResize();
}

void KySplitter::setOpaqueResize(bool opaque)
{
    if (QSplitter* s = splitter())
        s->setOpaqueResize(opaque);
}
