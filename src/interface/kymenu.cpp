#include "interface/kymenu.h"

#include <QtCore/QPointer>

KyMenu::KyMenu() = default;

KyMenu::~KyMenu() = default;

QAction* KyMenu::entryAt(int index) const
{
    const QList<QAction*> entries = actions();
    return index >= 0 && index < entries.size() ? entries.at(index) : nullptr;
}

int KyMenu::addItem(const QString& text, int index)
{
    auto* entry = new QAction(text, this);
    const int id = m_nextId++;
    entry->setData(id);
    insertAction(entryAt(index), entry);
    return id;
}

void KyMenu::addSeparator(int index)
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    insertAction(entryAt(index), separator);
}

int KyMenu::exec(const QPoint& pos)
{
    // The entry that triggered, however it was triggered, closes the menu with its number.
    int chosen = -1;
    QPointer<KyMenu> self(this);
    const QMetaObject::Connection picked = connect(this, &QMenu::triggered, this, [&chosen, this](QAction* entry) {
        if (entry->data().isValid())
            chosen = entry->data().toInt();
        close();
    });
    QMenu::exec(pos);
    if (self)
        disconnect(picked);
    return chosen;
}
