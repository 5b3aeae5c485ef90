/*
 * A button that pops up a list of nodes and shows the chosen one's label. A press runs showMenu();
 * before the popup appears, aboutToShowMenu() lets a listener supply fresh nodes, and the
 * triggered action's data goes to selectItem(), which emits selectionChanged(). selectNode() and
 * removeNode() change the current node without that signal. Actions carry indexes into the node
 * list, so updateList() has to follow each change of the list.
 */
#include "interface/kynodemenu.h"

#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymenubuttonpainter.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOptionButton>

#include <new>

struct KyNodeMenu::Private
{
    // Guarded: a node deleted meanwhile reads as none instead of dangling.
    QPointer<KyNode> current;
    // While set, the label reads "<Multiple>" but current keeps its node.
    bool indeterminate = false;
    bool showNone = true;
    QMenu* popup = nullptr;
    // A deleted node leaves a null entry in place, so the indexes held by the popup's actions stay
    // right.
    QList<QPointer<KyNode>> nodes;
};

KyNodeMenu::KyNodeMenu(QWidget* parent, const char* name, bool showNone)
    : QPushButton(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->showNone = showNone;
    d->popup = new (std::nothrow) QMenu(this);
    if (!d->popup)
        throw QStringLiteral("Out of Memory");
    connect(this, &QPushButton::pressed, this, &KyNodeMenu::showMenu);
    connect(d->popup, &QMenu::aboutToShow, this, &KyNodeMenu::updateMenu);
    connect(d->popup, &QMenu::triggered, this, [this](QAction* action) { selectItem(action->data().toInt()); });
    if (kyScene)
        connect(kyScene, &KyScene::nodeRemoved, this, &KyNodeMenu::removeNode);
    updateList();
}

KyNodeMenu::~KyNodeMenu() = default;

bool KyNodeMenu::getIndeterminate() const
{
    return d->indeterminate;
}

bool KyNodeMenu::getShowNone() const
{
    return d->showNone;
}

void KyNodeMenu::setShowNone(bool onOff)
{
    if (d->showNone == onOff)
        return;
    d->showNone = onOff;
    updateList();
}

void KyNodeMenu::clear()
{
    // Only the choices go; the current node and its label stay.
    d->nodes.clear();
    updateList();
}

void KyNodeMenu::setIndeterminate()
{
    d->indeterminate = true;
    updateSelection();
}

void KyNodeMenu::selectNode(KyNode* node)
{
    const QSignalBlocker blocker(this);
    const bool wasIndeterminate = d->indeterminate;
    d->indeterminate = false;
    // The node already held still needs a new label when "<Multiple>" was showing.
    if (node != d->current || wasIndeterminate) {
        d->current = node;
        updateSelection();
    }
}

KyNode* KyNodeMenu::getCurrent() const
{
    return d->current;
}

void KyNodeMenu::setNodes(const QList<KyNode*>& nodes)
{
    d->nodes.clear();
    for (KyNode* node : nodes)
        d->nodes.append(node);
    updateList();
}

void KyNodeMenu::showMenu()
{
    // exec() returns only once the popup has closed, so a choice has been handled by then.
    d->popup->exec(mapToGlobal(rect().bottomLeft()));
    // The release went to the popup.
    setDown(false);
}

void KyNodeMenu::updateMenu()
{
    // The popup is not visible yet, so a setNodes() call from a listener changes what this showing
    // offers.
    emit aboutToShowMenu();
}

void KyNodeMenu::selectItem(int which)
{
    // With three nodes, 0 to 2 pick an entry; an index outside that range, or a node deleted
    // meanwhile, means none.
    KyNode* node = which >= 0 && which < d->nodes.size() ? d->nodes.at(which).data() : nullptr;
    setText(node ? node->getLabel() : tr("None"));
    // Choosing the held node again is no change, except over mixed values, where it is reported.
    if (!d->indeterminate && node == d->current)
        return;
    // Both fields are set before the signal, so a listener calling getCurrent() gets the new node.
    d->current = node;
    d->indeterminate = false;
    emit selectionChanged(node);
}

void KyNodeMenu::removeNode(KyNode* node)
{
    // The scene may delete it later; the popup never offers it again.
    const qsizetype dropped = d->nodes.removeAll(node);
    if (node == d->current) {
        d->current = nullptr;
        updateSelection();
    }
    // Removal shifts the indexes: without B, the list A, B, C has C at 1 while its old action
    // still says 2.
    if (dropped > 0)
        updateList();
}

void KyNodeMenu::updateList()
{
    d->popup->clear();
    bool listed = false;
    for (int i = 0; i < d->nodes.size(); ++i) {
        if (const KyNode* node = d->nodes.at(i)) {
            // The index counts deleted entries too: A, a deleted node and C give actions 0 and 2.
            d->popup->addAction(node->getLabel())->setData(i);
            listed = true;
        }
    }
    if (d->showNone) {
        if (listed)
            d->popup->addSeparator();
        d->popup->addAction(tr("None"))->setData(noneId);
    }
    updateSelection();
}

void KyNodeMenu::updateSelection()
{
    if (d->indeterminate)
        setText(tr("<Multiple>"));
    else if (d->current)
        setText(d->current->getLabel());
    else
        setText(tr("None"));
}

void KyNodeMenu::showEvent(QShowEvent* event)
{
    // A node's label may have changed since the text was last set.
    updateSelection();
    QPushButton::showEvent(event);
}

void KyNodeMenu::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    KyMenuButtonPainter::paint(*this, option, KyStyle::metric(KyStyle::ButtonHeight, this), true);
}
