/*
 * Offers custom layouts for deletion by handing a set of texts to the routine that the style
 * presets use too.
 */
#include "actions/kydeletelayoutaction.h"

#include "actions/kyinterfacepresets.h"

KyDeleteLayoutAction::KyDeleteLayoutAction()
    : KyInternalAction(tr("Delete Layout..."), tr("Delete a custom layout"))
{
    updateAccelTips();
}

KyDeleteLayoutAction::~KyDeleteLayoutAction() = default;

QString KyDeleteLayoutAction::getActionGroup() const
{
    return tr("Interface");
}

void KyDeleteLayoutAction::executeAction()
{
    // Built once, at the first execution. The strings are matched by position, so they must keep
    // the field order of KyPresetDeleteTexts.
    static const KyPresetDeleteTexts texts = {"Custom Interface Layout", "DeleteLayoutDlg", "Delete Layout",
                                              "There are no custom layouts to delete.", "Delete Layouts",
                                              "Select the layouts to delete:", "&Interface Layout", "/layouts"};
    kyDeletePresetEntries(texts);
}
