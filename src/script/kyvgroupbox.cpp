/*
 * Makes a one-column KyGroupBoxFrame inside the parent's widget and hands it to KyGroupBox.
 */
#include "script/kyvgroupbox.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

KyVGroupBox::KyVGroupBox(KyWidget* parent)
    : KyGroupBox(kyScriptNew<KyGroupBoxFrame>(widgetOf(parent), 1, Qt::Horizontal, false))
{
}

KyVGroupBox::~KyVGroupBox() = default;
