/*
 * Finds the library pane for its option commands and calls pane methods by name.
 */
#include "actions/kylpaction.h"

#include "actions/kyfindpane.h"
#include "content/kylibrarypane.h"

namespace {
// A QPointer becomes null when the pane is destroyed, so a closed pane is not used again.
QPointer<KyPane> kyLibraryPane;
}

KyLPAction::KyLPAction(const QString& text, const QString& description)
    : KyInternalAction(text, description)
{
}

KyLPAction::~KyLPAction() = default;

QString KyLPAction::getActionGroup() const
{
    return tr("Content");
}

KyLibraryPane* KyLPAction::findPane(const char* step) const
{
    return qobject_cast<KyLibraryPane*>(kyFindPane(kyLibraryPane, "KyLibraryPane", this, step));
}

bool KyLPAction::callPane(const char* command) const
{
    KyLibraryPane* pane = findPane("executeAction");
    // The name is looked up at run time: renaming the pane's method still compiles, but the call
    // then returns false.
    return pane && QMetaObject::invokeMethod(pane, command);
}
