/*
 * Scrolls a single column of collapsible groups. Lookups by path go to KyWidgetGroup::findGroup()
 * with this view's list as level 0, and new groups land in the layout on the central widget.
 * clear() empties the groups but keeps them in the list, so later lookups can reuse them.
 */
#include "interface/kywidgetlistview.h"

#include "interface/kywidgetgroup.h"
#include "interface/kywidgetlistlayout.h"

#include <QtCore/QEvent>

#include <new>

struct KyWidgetListView::Private
{
    QWidget* central = nullptr;
    KyWidgetListLayout* layout = nullptr;
    QList<KyWidgetGroup*> groups;
};

KyWidgetListView::KyWidgetListView(QWidget* parent, const char* name)
    : QScrollArea(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(5, 2, 4, 4);
    setWidgetResizable(true);
    d->central = new (std::nothrow) QWidget;
    if (!d->central)
        throw QStringLiteral("Out of Memory");
    d->layout = new (std::nothrow) KyWidgetListLayout(d->central);
    if (!d->layout)
        throw QStringLiteral("Out of Memory");
    // The layout has to be on the widget before this call, as QScrollArea requires. The scroll
    // area takes ownership of the central widget here.
    setWidget(d->central);
}

KyWidgetListView::~KyWidgetListView() = default;

KyWidgetGroup* KyWidgetListView::getGroup(const QString& path)
{
    return KyWidgetGroup::findGroup(d->groups, d->layout, path, 0);
}

void KyWidgetListView::clear()
{
    for (KyWidgetGroup* group : std::as_const(d->groups))
        group->removeAllChildren();
}

QWidget* KyWidgetListView::centralWidget() const
{
    return d->central;
}

KyWidgetListLayout* KyWidgetListView::listLayout() const
{
    return d->layout;
}

const QList<KyWidgetGroup*>& KyWidgetListView::topGroups() const
{
    return d->groups;
}

bool KyWidgetListView::viewportEvent(QEvent* event)
{
    // Also when only the scroll bar came or went: the column is always as wide as the view.
    if (event->type() == QEvent::Resize)
        d->central->setFixedWidth(viewport()->width());
    return QScrollArea::viewportEvent(event);
}
