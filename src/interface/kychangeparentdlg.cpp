#include "interface/kychangeparentdlg.h"

#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>

#include <new>

namespace {

bool kyIsAtOrBelow(const KyNode* candidate, const KyNode* node)
{
    for (const KyNode* at = candidate; at; at = at->getNodeParent()) {
        if (at == node)
            return true;
    }
    return false;
}

} // namespace

struct KyChangeParentDlg::Private
{
    QPointer<KyNode> node;
    QListWidget* list = nullptr;
    // The parents of the rows after "None", in row order.
    QList<QPointer<KyNode>> parents;
};

KyChangeParentDlg::KyChangeParentDlg(QWidget* parent, KyNode* node)
    : KyBasicDialog(parent, "KyChangeParentDlg")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->node = node;
    setWindowTitle(tr("Change Parent"));
    d->list = new QListWidget(this);
    d->list->setObjectName(QStringLiteral("ParentList"));
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    d->list->addItem(tr("None"));
    if (kyScene && node) {
        QListIterator<KyNode*> it = kyScene->nodeListIterator();
        while (it.hasNext()) {
            KyNode* candidate = it.next();
            // A parent below the node would make it its own ancestor.
            if (kyIsAtOrBelow(candidate, node))
                continue;
            const QString label = candidate->getLabel();
            d->list->addItem(label.isEmpty() ? candidate->objectName() : label);
            d->parents.append(candidate);
        }
    }
    setParentChoice(node ? node->getNodeParent() : nullptr);
    addWidget(d->list, 1);
    const QSize hint = minimumSizeHint();
    resize(qMax(hint.width(), 300), qMax(hint.height(), 400));
}

KyChangeParentDlg::~KyChangeParentDlg() = default;

KyNode* KyChangeParentDlg::getNode() const
{
    return d->node;
}

KyNode* KyChangeParentDlg::getParentChoice() const
{
    const int row = d->list->currentRow();
    return row >= 1 && row - 1 < d->parents.size() ? d->parents.at(row - 1).data() : nullptr;
}

void KyChangeParentDlg::setParentChoice(KyNode* parent)
{
    const int index = parent ? int(d->parents.indexOf(parent)) : -1;
    d->list->setCurrentRow(index >= 0 ? index + 1 : 0);
}

void KyChangeParentDlg::apply()
{
    KyNode* node = d->node;
    if (!node)
        return;
    KyNode* parent = getParentChoice();
    if (parent == node->getNodeParent())
        return;
    KyUndoStackHold hold;
    if (parent)
        parent->addNodeChild(node, true);
    else if (KyNode* old = node->getNodeParent())
        old->removeNodeChild(node, true);
    hold.accept(tr("Parent Change"));
}
