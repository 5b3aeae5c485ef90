#include "interface/kypopupmaterialview.h"

#include "interface/kymateriallistobjectitem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>

#include <new>

namespace {

void kySetSubtreeExpanded(QTreeWidgetItem* item, bool open)
{
    for (int i = 0; i < item->childCount(); ++i)
        kySetSubtreeExpanded(item->child(i), open);
    item->setExpanded(open);
}

} // namespace

struct KyPopupMaterialView::Private
{
    QPointer<QWidget> owner;
    bool menu = true;
    // The object row under the pointer's press and its material rows' selection before it: the
    // row's own rule judges them as they were before the toolkit's click changed them.
    KyMaterialListObjectItem* pressedObject = nullptr;
    QList<bool> pressedChildren;
    bool applying = false;
};

KyPopupMaterialView::KyPopupMaterialView(QWidget* parent, const char* name)
    : QTreeWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromLatin1(name));
    setColumnCount(1);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    setMidLineWidth(0);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &KyPopupMaterialView::changed);
    connect(this, &QTreeWidget::itemClicked, this, &KyPopupMaterialView::changed);
}

KyPopupMaterialView::~KyPopupMaterialView()
{
    // The toolkit's part outlives the private record and may still announce while its rows go.
    blockSignals(true);
}

bool KyPopupMaterialView::isMenu() const
{
    return d->menu;
}

void KyPopupMaterialView::setMenu(bool on)
{
    d->menu = on;
    setMouseTracking(on);
}

QWidget* KyPopupMaterialView::getOwner() const
{
    return d->owner;
}

void KyPopupMaterialView::popup(QWidget* owner, int w, int h)
{
    d->owner = owner;
    if (owner)
        move(owner->mapToParent(QPoint((owner->width() - w) / 2, owner->height() - 2)));
    if (w > 0 && h > 0)
        resize(w, h);
    show();
    if (d->menu)
        setFocus(Qt::PopupFocusReason);
}

void KyPopupMaterialView::expandAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        kySetSubtreeExpanded(topLevelItem(i), true);
}

void KyPopupMaterialView::closeAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        kySetSubtreeExpanded(topLevelItem(i), false);
}

// One gesture can both change the selection and click or release: it closes the pop-up once, so
// the owner gets one release.
void KyPopupMaterialView::changed()
{
    if (d->menu && isVisible())
        close();
}

void KyPopupMaterialView::focusOutEvent(QFocusEvent* e)
{
    QTreeWidget::focusOutEvent(e);
    if (d->menu && isVisible())
        close();
}

// The press reaches the view from its viewport or, on the frame, directly: the global position
// tells both apart from a press outside.
void KyPopupMaterialView::mousePressEvent(QMouseEvent* e)
{
    const QPoint global = e->globalPosition().toPoint();
    if (d->menu && !rect().contains(mapFromGlobal(global))) {
        if (isVisible())
            close();
        return;
    }
    d->pressedObject = nullptr;
    d->pressedChildren.clear();
    QTreeWidgetItem* pressed = itemAt(viewport()->mapFromGlobal(global));
    if (pressed && pressed->type() == KyMaterialListObjectItem::Type) {
        d->pressedObject = static_cast<KyMaterialListObjectItem*>(pressed);
        for (int i = 0; i < d->pressedObject->childCount(); ++i)
            d->pressedChildren << d->pressedObject->child(i)->isSelected();
    }
    QTreeWidget::mousePressEvent(e);
}

void KyPopupMaterialView::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointer<KyPopupMaterialView> self(this);
    QTreeWidget::mouseReleaseEvent(e);
    if (!self)
        return;
    d->pressedObject = nullptr;
    d->pressedChildren.clear();
    if (d->menu && isVisible() && rect().contains(mapFromGlobal(e->globalPosition().toPoint())))
        close();
}

void KyPopupMaterialView::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (d->owner && d->menu) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(d->owner, &release);
    }
}

// Item selection is not virtual in the toolkit, so the object rows' rule runs here, for the row a
// click selected or deselected, with the material rows' states from before the click. The
// toolkit's announcement of the change follows this and then sees the rule's result.
void KyPopupMaterialView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeWidget::selectionChanged(selected, deselected);
    KyMaterialListObjectItem* row = d->pressedObject;
    if (!row || d->applying || signalsBlocked() || row->childCount() != d->pressedChildren.count())
        return;
    d->applying = true;
    {
        const QSignalBlocker blocker(this);
        const bool s = row->isSelected();
        for (int i = 0; i < row->childCount(); ++i)
            row->child(i)->setSelected(d->pressedChildren.at(i));
        row->setSelected(s);
    }
    d->applying = false;
}
