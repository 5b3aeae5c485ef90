/*
 * Stacks the parts of a widget list without margins, on a widget or nested in another such layout,
 * and can be emptied of content while its bars stay.
 */
#include "interface/kywidgetlistlayout.h"

#include "interface/kywidgetgroupbar.h"

KyWidgetListLayout::KyWidgetListLayout(QWidget* parent)
    : QVBoxLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    // Groups pack at the top however tall the list is.
    setAlignment(Qt::AlignTop);
}

KyWidgetListLayout::KyWidgetListLayout(KyWidgetListLayout* parent, const char* name)
    : QVBoxLayout()
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setContentsMargins(0, 0, 0, 0);
    if (parent)
        parent->addLayout(this);
}

KyWidgetListLayout::~KyWidgetListLayout() = default;

void KyWidgetListLayout::clear()
{
    // Runs backwards so that taking an item out does not shift those still to be visited. Deleting
    // the item leaves its widget alive, and a nested layout has no widget() and is passed over.
    for (int i = count() - 1; i >= 0; --i) {
        QWidget* widget = itemAt(i)->widget();
        if (widget && !qobject_cast<KyWidgetGroupBar*>(widget))
            delete takeAt(i);
    }
}

QWidget* KyWidgetListLayout::getListViewCentralWidget() const
{
    for (QObject* object = parent(); object; object = object->parent())
        if (object->isWidgetType())
            return static_cast<QWidget*>(object);
    return nullptr;
}
