/*
 * Gives the surfaces pane commands their common group and their pane lookup.
 */
#include "actions/kyspaction.h"

#include "actions/kyfindpane.h"
#include "interface/kyshaderpane.h"

namespace {
// One pointer serves every subclass, and QPointer turns null when the pane is destroyed.
QPointer<KyPane> kyShaderPane;
}

KySPAction::KySPAction(const QString& text, const QString& description)
    : KyInternalAction(text, description)
{
    updateAccelTips();
}

KySPAction::~KySPAction() = default;

QString KySPAction::getActionGroup() const
{
    return tr("Surfaces");
}

KyShaderPane* KySPAction::findPane(const char* step) const
{
    // Null when the pane found is of another type, so callers test the result.
    return qobject_cast<KyShaderPane*>(kyFindPane(kyShaderPane, "KyShaderPane", this, step));
}
