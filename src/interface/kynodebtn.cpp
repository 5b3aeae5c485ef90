#include "interface/kynodebtn.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "interface/kymainwindow.h"
#include "interface/kynodedlg.h"

#include <QtCore/QPointer>

#include <new>

struct KyNodeBtn::Private
{
    // Guarded: a node the scene deletes reads as none instead of dangling.
    QPointer<KyNode> node;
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
}

KyNodeBtn::~KyNodeBtn() = default;

void KyNodeBtn::setNode(KyNode* node)
{
    if (node == d->node)
        return;
    d->node = node;
    // Before the report: an owner that refuses the node shows its own again while it hears it.
    setText(node ? node->getLabel() : tr("None"));
    emit selectionChanged(node);
}

void KyNodeBtn::setIndeterminate()
{
}

KyNode* KyNodeBtn::getNode() const
{
    return d->node;
}

void KyNodeBtn::showMenu()
{
    KyNodeDlg dialog(kyApp ? kyApp->getInterface() : nullptr, d->node, "KyNode", true);
    dialog.setWindowTitle(tr("Select an item from the scene"));
    if (KyMessageService::execDialog(&dialog) == QDialog::Accepted)
        setNode(dialog.getNode());
}
