/*
 * Offers custom styles for deletion by handing a set of texts to the routine that the layout
 * presets use too.
 */
#include "actions/kydeletestyleaction.h"

#include "actions/kyinterfacepresets.h"

KyDeleteStyleAction::KyDeleteStyleAction()
    : KyInternalAction(tr("Delete Style..."), tr("Remove one or more style presets from the menu"))
{
    updateAccelTips();
}

KyDeleteStyleAction::~KyDeleteStyleAction() = default;

QString KyDeleteStyleAction::getActionGroup() const
{
    return tr("Interface");
}

void KyDeleteStyleAction::executeAction()
{
    // Built once, at the first execution. The strings are matched by position, so they must keep
    // the field order of KyPresetDeleteTexts.
    static const KyPresetDeleteTexts texts = {"Custom Interface Style", "DeleteStyleDlg", "Delete Style",
                                              "There are no custom styles to delete.", "Delete Styles",
                                              "Select the styles to delete:", "Interface &Style", "/styles"};
    kyDeletePresetEntries(texts);
}
