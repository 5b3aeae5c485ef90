/*
 * Builds one collapsible section of a widget list and recycles it between rebuilds. The bar's open
 * flag is the one record of whether a group is open; its changedState() signal runs setVis(),
 * which passes visibility down to sub-groups and editors. For a rebuild removeAllChildren()
 * empties the tree and marks its groups inactive, findGroup() hands them out again by path, and
 * addWidget() refills them. resetLayout() then brings the layout items into the order of the two
 * lists.
 */
#include "interface/kywidgetgroup.h"

#include "interface/kypropertywgt.h"
#include "interface/kywidgetgroupbar.h"
#include "style/kystyle.h"

#include <new>

struct KyWidgetGroup::Private
{
    // False marks the group as free: findGroup() may rename it and hand it out again.
    bool active = true;
    QList<KyWidgetGroup*> groups;
    QList<KyPropertyWgt*> widgets;
    KyWidgetGroupBar* bar = nullptr;
    int level = 0;
};

KyWidgetGroup::KyWidgetGroup(KyWidgetListLayout* parent, const QString& text, const char* name, int level)
    : KyWidgetListLayout(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->level = level;
    // The base constructor has already put this layout into parent, so the walk up to the central
    // widget works here.
    QWidget* central = getListViewCentralWidget();
    d->bar = new (std::nothrow)
        KyWidgetGroupBar(text, central, KyStyle::metric(KyStyle::PropertyGroupStepSize, central) * level);
    if (!d->bar)
        throw QStringLiteral("Out of Memory");
    QVBoxLayout::addWidget(d->bar);
    // setVis() is connected first and so runs first: whoever hears collapsedChanged() finds the
    // widgets already shown or hidden.
    connect(d->bar, &KyWidgetGroupBar::changedState, this, &KyWidgetGroup::setVis);
    connect(d->bar, &KyWidgetGroupBar::changedState, this, &KyWidgetGroup::changedStateInverted);
}

KyWidgetGroup::~KyWidgetGroup() = default;

void KyWidgetGroup::addWidget(QWidget* widget)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyWidgetGroup::addChild()");
        return;
    }
    auto* editor = qobject_cast<KyPropertyWgt*>(widget);
    // An editor goes in hidden and is shown here by the group's state: the layout would otherwise
    // queue a show of its own for every editor, each one more event for the list to wait on.
    if (editor && !(editor->isHidden() && editor->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        editor->hide();
    QVBoxLayout::addWidget(widget, 0);
    if (!editor)
        return;
    editor->setLevel(d->level);
    d->widgets.append(editor);
    editor->setVisible(d->bar->isOpen());
}

void KyWidgetGroup::setActive(bool onOff)
{
    d->active = onOff;
}

bool KyWidgetGroup::isActive() const
{
    return d->active;
}

int KyWidgetGroup::getNumGroups() const
{
    return int(d->groups.size());
}

int KyWidgetGroup::getNumWidgets() const
{
    return int(d->widgets.size());
}

KyWidgetGroup* KyWidgetGroup::getGroup(int i) const
{
    if (i < 0 || i >= d->groups.size()) {
        qWarning("Index out of range in KyWidgetGroup::getGroup()");
        return nullptr;
    }
    return d->groups.at(i);
}

KyPropertyWgt* KyWidgetGroup::getWidget(int i) const
{
    if (i < 0 || i >= d->widgets.size()) {
        qWarning("Index out of range in KyWidgetGroup::getWidget()");
        return nullptr;
    }
    return d->widgets.at(i);
}

QListIterator<KyWidgetGroup*> KyWidgetGroup::groupListIterator() const
{
    return QListIterator<KyWidgetGroup*>(d->groups);
}

QListIterator<KyPropertyWgt*> KyWidgetGroup::widgetListIterator() const
{
    return QListIterator<KyPropertyWgt*>(d->widgets);
}

QString KyWidgetGroup::text() const
{
    return d->bar->text();
}

void KyWidgetGroup::setText(const QString& text)
{
    d->bar->setText(text);
}

int KyWidgetGroup::getLevel() const
{
    return d->level;
}

KyWidgetGroupBar* KyWidgetGroup::getBar() const
{
    return d->bar;
}

void KyWidgetGroup::show()
{
    d->bar->show();
    // A closed group comes back as its bar alone.
    setVis(d->bar->isOpen());
}

void KyWidgetGroup::hide()
{
    d->bar->hide();
    setVis(false);
}

void KyWidgetGroup::setVis(bool visible)
{
    // Sub-groups without content never show an empty bar.
    for (KyWidgetGroup* group : std::as_const(d->groups)) {
        if (visible && group->hasChildren()) {
            group->d->bar->show();
            group->setVis(group->d->bar->isOpen());
        } else {
            // Hiding leaves the bar's open flag alone, so a parent that opens again brings each
            // sub-group back open or closed as it was.
            group->d->bar->hide();
            group->setVis(false);
        }
    }
    for (KyPropertyWgt* widget : std::as_const(d->widgets))
        widget->setVisible(visible);
}

void KyWidgetGroup::changedStateInverted(bool opened)
{
    emit collapsedChanged(!opened);
}

void KyWidgetGroup::setCollapsed(bool collapsed)
{
    // The two flags are opposites, so unequal values mean the group is in the wanted state:
    // collapsed true with isOpen() false is a group closed already.
    if (collapsed != d->bar->isOpen())
        return;
    // With the bar's signals blocked the toggle reaches neither setVis() nor collapsedChanged(),
    // so the widgets are switched directly below.
    d->bar->blockSignals(true);
    d->bar->toggle();
    d->bar->blockSignals(false);
    setVis(!collapsed);
}

void KyWidgetGroup::removeAllChildren()
{
    // Drops every receiver of the signal, since the group may return under another name. Whoever
    // wants to follow it after reuse has to connect again.
    disconnect(this, &KyWidgetGroup::collapsedChanged, nullptr, nullptr);
    d->bar->hide();
    // Must run while the widget list is still filled: setVis() hides the editors through it, and
    // clear() only takes them out of the layout.
    setVis(false);
    d->active = false;
    for (KyWidgetGroup* group : std::as_const(d->groups))
        group->removeAllChildren();
    d->widgets.clear();
    clear();
}

bool KyWidgetGroup::hasChildren() const
{
    // Only property editors count, here or at any depth below. A group holding nothing but other
    // widgets is treated as empty.
    if (!d->widgets.isEmpty())
        return true;
    for (const KyWidgetGroup* group : std::as_const(d->groups))
        if (group->hasChildren())
            return true;
    return false;
}

bool KyWidgetGroup::isInOrder() const
{
    // One item for the bar and one for each sub-group and editor: 2 sub-groups and 3 editors need
    // 6 items. A laid-out widget that is no editor raises the count and makes the check fail.
    if (count() != 1 + d->groups.size() + d->widgets.size() || itemAt(0)->widget() != d->bar)
        return false;
    int i = 1;
    for (const KyWidgetGroup* group : std::as_const(d->groups)) {
        if (itemAt(i++)->layout() != group)
            return false;
    }
    for (const KyPropertyWgt* widget : std::as_const(d->widgets)) {
        if (itemAt(i++)->widget() != widget)
            return false;
    }
    return true;
}

void KyWidgetGroup::resetLayout()
{
    // A list rebuilt with the groups it had holds them in order already: taking every item out
    // and back would make the layout look each one up in the whole list.
    if (isInOrder())
        return;
    removeWidget(d->bar);
    QVBoxLayout::addWidget(d->bar);
    for (KyWidgetGroup* group : std::as_const(d->groups)) {
        // Taking a nested layout out lets go of it; adding it as a layout takes it back.
        removeItem(group);
        addLayout(group);
    }
    for (KyPropertyWgt* widget : std::as_const(d->widgets)) {
        removeWidget(widget);
        QVBoxLayout::addWidget(widget, 0);
    }
}

bool KyWidgetGroup::moveWidgetListGroupToEnd(KyWidgetGroup* g)
{
    if (d->groups.removeOne(g)) {
        d->groups.append(g);
        return true;
    }
    for (KyWidgetGroup* group : std::as_const(d->groups))
        if (group->moveWidgetListGroupToEnd(g))
            return true;
    return false;
}

KyWidgetGroup* KyWidgetGroup::getGroup(const QString& path)
{
    KyWidgetGroup* group = findGroup(d->groups, this, path, d->level + 1);
    // A group found below a closed one stays out of sight until its parent opens.
    if (!d->bar->isOpen() || d->bar->isHidden())
        setVis(false);
    return group;
}

KyWidgetGroup* KyWidgetGroup::findGroup(QList<KyWidgetGroup*>& groups, KyWidgetListLayout* owner,
                                        const QString& path, int level)
{
    // Splits off the first name and leaves the rest to the match: "/A/B/C" gives "A" here and
    // "B/C" for the match's getGroup(), which calls back with its own sub-groups, one level
    // deeper.
    const QString trimmed = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? trimmed : trimmed.left(slash);
    const QString rest = slash < 0 ? QString() : trimmed.mid(slash + 1);

    KyWidgetGroup* match = nullptr;
    for (KyWidgetGroup* group : std::as_const(groups)) {
        if (group->isActive() && group->text() == name) {
            match = group;
            break;
        }
        if (!group->isActive()) {
            // A recycled group keeps its place, its level and the open state of its bar; only the
            // text and the active flag are set anew.
            group->setText(name);
            group->setActive(true);
            match = group;
            break;
        }
    }
    if (!match) {
        match = new (std::nothrow) KyWidgetGroup(owner, name, "WidgetGroup", level);
        if (!match)
            throw QStringLiteral("Out of Memory");
        groups.append(match);
    }
    // Must come before the rest of the path is followed: getGroup() of the match hides everything
    // below it when its bar is still hidden.
    match->show();
    return rest.isEmpty() ? match : match->getGroup(rest);
}
