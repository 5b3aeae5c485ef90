/*
 * Makes a QVBoxLayout and hands it to KyBoxLayout with the parent, a widget or a layout.
 */
#include "script/kyvboxlayout.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QBoxLayout>

KyVBoxLayout::KyVBoxLayout(KyWidget* parent) : KyBoxLayout(kyScriptNew<QVBoxLayout>(), parent)
{
}

KyVBoxLayout::KyVBoxLayout(KyLayout* parent) : KyBoxLayout(kyScriptNew<QVBoxLayout>(), parent)
{
}

KyVBoxLayout::~KyVBoxLayout() = default;
