#include "interface/kynodedlg.h"

#include "elements/kynode.h"
#include "elements/kyskeleton.h"
#include "elements/kyscene.h"

#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>

#include <new>

struct KyNodeDlg::Private
{
    QListWidget* list = nullptr;
    // The nodes of the rows, in row order; a node the scene deletes meanwhile reads as none.
    QList<QPointer<KyNode>> nodes;
};

KyNodeDlg::KyNodeDlg(QWidget* parent, KyNode* node, const char* className, bool /*expandAll*/)
    : KyBasicDialog(parent, "KyNodeDlg")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    const bool figuresOnly = className && qstrcmp(className, "KySkeleton") == 0;
    d->list = new QListWidget(this);
    d->list->setObjectName(QStringLiteral("NodeList"));
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    int selected = -1;
    if (kyScene) {
        QListIterator<KyNode*> it = kyScene->nodeListIterator();
        while (it.hasNext()) {
            KyNode* candidate = it.next();
            if (figuresOnly && !candidate->getSkeleton())
                continue;
            if (candidate == node)
                selected = int(d->nodes.size());
            const QString label = candidate->getLabel();
            d->list->addItem(label.isEmpty() ? candidate->objectName() : label);
            d->nodes.append(candidate);
        }
    }
    if (selected < 0 && !d->nodes.isEmpty())
        selected = 0;
    if (selected >= 0)
        d->list->setCurrentRow(selected);
    addWidget(d->list, 0);
    const QSize hint = minimumSizeHint();
    resize(qMax(hint.width(), 300), qMax(hint.height(), 400));
}

KyNodeDlg::~KyNodeDlg()
{
    delete d;
}

KyNode* KyNodeDlg::getNode() const
{
    const QList<QListWidgetItem*> items = d->list->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const int row = d->list->row(items.first());
    return row >= 0 && row < d->nodes.size() ? d->nodes.at(row).data() : nullptr;
}
