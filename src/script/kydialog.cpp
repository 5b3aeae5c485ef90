/*
 * Runs a KyExtDialog on behalf of a script: it is made under the main window, set up through
 * properties, given buttons that close it, and shown by exec(). The script object deletes the
 * dialog when it is destroyed. An optional extension widget is handed to the dialog and also
 * remembered here, so that a script can ask for it back.
 */
#include "script/kydialog.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "script/kybutton.h"
#include "script/kyextdialog.h"
#include "script/kyscriptnew.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>

struct KyDialog::Private
{
    // Guarded, because the extension can be destroyed on its own; it then reads as null instead of
    // dangling.
    QPointer<KyWidget> extension;
};

KyDialog::KyDialog()
    : KyWidget(kyScriptNew<KyExtDialog>(kyApp ? kyApp->getInterface() : nullptr)), d(std::make_unique<Private>())
{
}

KyDialog::~KyDialog()
{
    // Has to happen in this body, while the base class that supplies the pointer is still whole.
    // If the dialog is already gone, this deletes null, which does nothing.
    delete dialog();
}

KyExtDialog* KyDialog::dialog() const
{
    return static_cast<KyExtDialog*>(getWidget());
}

QString KyDialog::getCaption() const
{
    KyExtDialog* w = dialog();
    return w ? w->windowTitle() : QString();
}

void KyDialog::setCaption(const QString& caption)
{
    if (KyExtDialog* w = dialog())
        w->setWindowTitle(caption);
}

int KyDialog::getOrientation() const
{
    KyExtDialog* w = dialog();
    // Scripts see 1 for vertical and 0 for horizontal, and 0 again when there is no dialog.
    return w && w->orientation() == Qt::Vertical ? 1 : 0;
}

void KyDialog::setOrientation(int orientation)
{
    KyExtDialog* w = dialog();
    if (w && (orientation == 0 || orientation == 1))
        w->setOrientation(orientation == 1 ? Qt::Vertical : Qt::Horizontal);
}

bool KyDialog::isSizeGripEnabled() const
{
    KyExtDialog* w = dialog();
    return w && w->isSizeGripEnabled();
}

void KyDialog::setSizeGripEnabled(bool enabled)
{
    if (KyExtDialog* w = dialog())
        w->setSizeGripEnabled(enabled);
}

bool KyDialog::exec()
{
    KyExtDialog* w = dialog();
    // False stands both for a rejected dialog and for one that no longer exists.
    return w && KyMessageService::execDialog(w) == QDialog::Accepted;
}

bool KyDialog::close()
{
    KyExtDialog* w = dialog();
    return w && w->close();
}

void KyDialog::setAcceptButton(KyButton* button)
{
    KyExtDialog* w = dialog();
    QAbstractButton* b = button ? button->button() : nullptr;
    // The dialog is the receiver, so Qt drops the connection when either it or the button is
    // destroyed.
    if (w && b)
        connect(b, &QAbstractButton::clicked, w, &QDialog::accept);
}

void KyDialog::setRejectButton(KyButton* button)
{
    KyExtDialog* w = dialog();
    QAbstractButton* b = button ? button->button() : nullptr;
    if (w && b)
        connect(b, &QAbstractButton::clicked, w, &QDialog::reject);
}

void KyDialog::setExtension(KyWidget* extension)
{
    KyExtDialog* w = dialog();
    // Leaves before the extension is stored, so extension() does not name a widget that no dialog
    // received.
    if (!w)
        return;
    d->extension = extension;
    w->setExtension(widgetOf(extension));
}

void KyDialog::setExtension()
{
    // Calling without a widget takes the current extension away.
    setExtension(nullptr);
}

KyWidget* KyDialog::extension() const
{
    return d->extension.data();
}

void KyDialog::showExtension()
{
    showExtension(true);
}

void KyDialog::hideExtension()
{
    showExtension(false);
}

void KyDialog::showExtension(bool onOff)
{
    if (KyExtDialog* w = dialog())
        w->showExtension(onOff);
}
