#include "interface/kyfittodlg.h"

#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>

#include <new>

struct KyFitToDlg::Private
{
    QPointer<KySkeleton> figure;
    QListWidget* list = nullptr;
    // The figures of the rows after "None", in row order.
    QList<QPointer<KySkeleton>> targets;
};

KyFitToDlg::KyFitToDlg(QWidget* parent, KySkeleton* figure)
    : KyBasicDialog(parent, "KyFitToDlg")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->figure = figure;
    setWindowTitle(tr("Fit To"));
    d->list = new QListWidget(this);
    d->list->setObjectName(QStringLiteral("FigureList"));
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    d->list->addItem(tr("None"));
    if (kyScene && figure) {
        QListIterator<KyNode*> it = kyScene->nodeListIterator();
        while (it.hasNext()) {
            auto* candidate = qobject_cast<KySkeleton*>(it.next());
            if (!candidate || candidate == figure)
                continue;
            const QString label = candidate->getLabel();
            d->list->addItem(label.isEmpty() ? candidate->objectName() : label);
            d->targets.append(candidate);
        }
    }
    setTargetChoice(figure ? figure->getFollowTarget() : nullptr);
    addWidget(d->list, 1);
    const QSize hint = minimumSizeHint();
    resize(qMax(hint.width(), 300), qMax(hint.height(), 400));
}

KyFitToDlg::~KyFitToDlg() = default;

KySkeleton* KyFitToDlg::getFigure() const
{
    return d->figure;
}

KySkeleton* KyFitToDlg::getTargetChoice() const
{
    const int row = d->list->currentRow();
    return row >= 1 && row - 1 < d->targets.size() ? d->targets.at(row - 1).data() : nullptr;
}

void KyFitToDlg::setTargetChoice(KySkeleton* target)
{
    const int index = target ? int(d->targets.indexOf(target)) : -1;
    d->list->setCurrentRow(index >= 0 ? index + 1 : 0);
}

void KyFitToDlg::apply()
{
    KySkeleton* figure = d->figure;
    if (!figure)
        return;
    KySkeleton* target = getTargetChoice();
    if (target == figure->getFollowTarget())
        return;
    // The skeleton refuses a target that would follow it in turn.
    KyUndoStackHold hold;
    figure->setFollowTarget(target);
    hold.accept(tr("Fit To"));
}
