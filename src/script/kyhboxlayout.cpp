/*
 * Makes a QHBoxLayout for the base class to set into a widget or another layout.
 */
#include "script/kyhboxlayout.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QBoxLayout>

KyHBoxLayout::KyHBoxLayout(KyWidget* parent) : KyBoxLayout(kyScriptNew<QHBoxLayout>(), parent)
{
}

KyHBoxLayout::KyHBoxLayout(KyLayout* parent) : KyBoxLayout(kyScriptNew<QHBoxLayout>(), parent)
{
}

KyHBoxLayout::~KyHBoxLayout() = default;
