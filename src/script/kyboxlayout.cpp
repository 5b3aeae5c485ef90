/*
 * Unwraps script objects and appends their widget or layout to the QBoxLayout, skipping what does
 * not fit.
 */
#include "script/kyboxlayout.h"

#include "script/kywidget.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

KyBoxLayout::~KyBoxLayout() = default;

void KyBoxLayout::addWidget(KyWidget* item)
{
    auto* box = qobject_cast<QBoxLayout*>(getLayout());
    QWidget* widget = KyWidget::widgetOf(item);
    // A window stays out, since a box takes its widgets in as children.
    if (box && widget && !widget->isWindow())
        box->addWidget(widget);
}

void KyBoxLayout::addLayout(KyLayout* item)
{
    auto* box = qobject_cast<QBoxLayout*>(getLayout());
    QLayout* layout = layoutOf(item);
    // A layout never goes inside itself.
    if (box && layout && layout != box)
        box->addLayout(layout);
}
