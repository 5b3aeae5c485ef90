/*
 * Hands the base a frame made with 1 and Qt::Horizontal, giving the single column.
 */
#include "script/ksvbuttongroup.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

KSVButtonGroup::KSVButtonGroup(KyWidget* parent)
    : KyButtonGroup(kyScriptNew<KyGroupBoxFrame>(widgetOf(parent), 1, Qt::Horizontal, true))
{
}

KSVButtonGroup::~KSVButtonGroup() = default;
