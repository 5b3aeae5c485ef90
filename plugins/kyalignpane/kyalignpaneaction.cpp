/*
 * Passes the base action the class name that KyAlignPane::find() also looks up.
 */
#include "kyalignpaneaction.h"

KyAlignPaneAction::KyAlignPaneAction()
    : KyPaneAction("KyAlignPane")
{
}

KyAlignPaneAction::~KyAlignPaneAction() = default;
