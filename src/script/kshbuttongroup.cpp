/*
 * Hands the button group base a new group box frame in the parent's widget.
 */
#include "script/kshbuttongroup.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

KSHButtonGroup::KSHButtonGroup(KyWidget* parent)
    : KyButtonGroup(kyScriptNew<KyGroupBoxFrame>(widgetOf(parent), 1, Qt::Vertical, true))
{
}

KSHButtonGroup::~KSHButtonGroup() = default;
