/*
 * Closes the main window on command, under texts chosen once, at construction, by whether the
 * application runs as a slave.
 */
#include "actions/kyexitaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

// The base gets empty texts because the body chooses them; the tips are updated last, once the
// texts are set.
KyExitAction::KyExitAction()
    : KyInternalAction(QString(), QString())
{
    // Qt keeps one text, which is the menu text; buttons show it without the "&".
    if (kyApp && kyApp->isSlave()) {
        setText(tr("&Return To Cirrane"));
        setDescription(tr("Return to Cirrane"));
    } else {
        setText(tr("E&xit"));
        setDescription(tr("Quit"));
    }
    updateAccelTips();
}

KyExitAction::~KyExitAction() = default;

QString KyExitAction::getActionGroup() const
{
    return tr("File");
}

QKeySequence KyExitAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Q"), QKeySequence::PortableText);
}

void KyExitAction::executeAction()
{
    // Without an application or a main window there is nothing to close.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->close();
}
