/*
 * Uses vertical strips of one cell, so child number n lands in row 0, column n.
 */
#include "script/kyhgroupbox.h"

#include "script/kygroupboxframe.h"
#include "script/kyscriptnew.h"

KyHGroupBox::KyHGroupBox(KyWidget* parent)
    : KyGroupBox(kyScriptNew<KyGroupBoxFrame>(widgetOf(parent), 1, Qt::Vertical, false))
{
}

KyHGroupBox::~KyHGroupBox() = default;
