#pragma once

// What the tests that check a window's layout share.
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <functional>

// Whether a layout of its parent places the widget: a view's own header and scroll bars are placed
// by the view, a combo box's list by the box, and only what a layout places has to fit its hint.
inline bool kyLaidOut(QWidget* widget)
{
    const std::function<bool(QLayout*)> holds = [&](QLayout* layout) {
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() == widget || holds(item->layout()))
                return true;
        }
        return false;
    };
    return widget->parentWidget() && holds(widget->parentWidget()->layout());
}
