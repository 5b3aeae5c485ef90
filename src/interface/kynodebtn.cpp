#include "interface/kynodebtn.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kynodedlg.h"

#include <QtCore/QPointer>

#include <new>

struct KyNodeBtn::Private
{
    // Guarded: a node the scene deletes reads as none instead of dangling.
    QPointer<KyNode> node;
    bool indeterminate = false;
};

KyNodeBtn::KyNodeBtn(QWidget* parent, const char* name)
    : QPushButton(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    setText(tr("None"));
    connect(this, &QPushButton::clicked, this, &KyNodeBtn::showMenu);
    // The scene may take the node out without deleting it: the button lets go of it at once.
    if (kyScene)
        connect(kyScene, &KyScene::nodeRemoved, this, &KyNodeBtn::removeNode);
}

KyNodeBtn::~KyNodeBtn() = default;

void KyNodeBtn::setNode(KyNode* node)
{
    if (node == d->node) {
        // The values agree again: the label comes back, and nothing changed to report.
        if (d->indeterminate) {
            d->indeterminate = false;
            updateText();
        }
        return;
    }
    d->node = node;
    d->indeterminate = false;
    // Before the report: an owner that refuses the node shows its own again while it hears it.
    updateText();
    emit selectionChanged(node);
}

void KyNodeBtn::setIndeterminate()
{
    d->indeterminate = true;
    updateText();
}

bool KyNodeBtn::getIndeterminate() const
{
    return d->indeterminate;
}

void KyNodeBtn::updateText()
{
    if (d->indeterminate)
        setText(tr("<Multiple>"));
    else
        setText(d->node ? d->node->getLabel() : tr("None"));
}

void KyNodeBtn::removeNode(KyNode* node)
{
    if (!node || node != d->node)
        return;
    d->node = nullptr;
    updateText();
}

KyNode* KyNodeBtn::getNode() const
{
    return d->node;
}

void KyNodeBtn::showMenu()
{
    KyNodeDlg dialog(kyApp ? kyApp->getInterface() : nullptr, d->node, "KyNode", true);
    dialog.setWindowTitle(tr("Select an item from the scene"));
    if (KyMessageService::execDialog(&dialog) != QDialog::Accepted)
        return;
    KyNode* chosen = dialog.getNode();
    // Over mixed values even the node held is a choice: every owner's value becomes it.
    if (d->indeterminate && chosen == d->node) {
        d->indeterminate = false;
        updateText();
        emit selectionChanged(chosen);
        return;
    }
    setNode(chosen);
}
