/*
 * Lets the user choose which figure another one follows. The constructor builds the prompt and the
 * menu and fixes the size, then setSkeleton() fills both from the scene. On acceptance, apply()
 * writes the menu's current node to the figure's follow control.
 */
#include "interface/kyfittodlg.h"

#include "base/kyapp.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kynodemenu.h"
#include "properties/kyskeletonproperty.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <new>

struct KyFitToDlg::Private
{
    QLabel* prompt = nullptr;
    KyNodeMenu* menu = nullptr;
    // Becomes null by itself when the figure is deleted, so the dialog never holds a dangling
    // pointer to it.
    QPointer<KySkeleton> figure;
};

KyFitToDlg::KyFitToDlg(QWidget* parent, KySkeleton* figure)
    : KyBasicDialog(parent, "FitTo")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setWindowTitle(tr("Fit To"));
    d->prompt = new QLabel(this);
    addWidget(d->prompt, 0);
    d->menu = new (std::nothrow) KyNodeMenu(this, "FitTo", true);
    if (!d->menu)
        throw QStringLiteral("Out of Memory");
    addWidget(d->menu, 0);
    const QSize hint = minimumSizeHint();
    // A widget without a layout hints -1 x -1, and a fixed size must not be negative, hence the
    // floor of 0.
    setFixedSize(qMax(hint.width(), 0), qMax(hint.height(), 0));
    setSkeleton(figure);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->menu);
}

KyFitToDlg::~KyFitToDlg() = default;

KySkeleton* KyFitToDlg::getFigure() const
{
    return d->figure;
}

void KyFitToDlg::setSkeleton(KySkeleton* figure)
{
    d->figure = figure;
    d->prompt->setText(figure ? tr("Fit '%1' onto:").arg(figure->getLabel()) : QString());
    QList<KyNode*> others;
    if (kyScene) {
        QListIterator<KySkeleton*> it = kyScene->skeletonListIterator();
        while (it.hasNext()) {
            KySkeleton* candidate = it.next();
            // The figure itself is left out, so it cannot be chosen as its own target.
            if (candidate && candidate != figure)
                others.append(candidate);
        }
    }
    d->menu->setNodeList(others);
    // Starting at the present target, an Accept without a choice keeps the fit as it is.
    d->menu->selectNode(figure ? figure->getFollowTarget() : nullptr);
}

void KyFitToDlg::apply()
{
    // If the figure is gone or has no follow control, the write is skipped and just the base's
    // apply() runs.
    KySkeleton* figure = d->figure;
    KySkeletonProperty* control = figure ? figure->getFollowControl() : nullptr;
    if (control) {
        // The block ends the hold's lifetime before the base's apply() is called.
        KyUndoStackHold hold;
        control->setValue(d->menu->getCurrent());
        hold.accept(tr("Fit To"));
    }
    KyBasicDialog::apply();
}
