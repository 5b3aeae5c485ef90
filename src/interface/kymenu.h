#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QMenu>

// A popup menu whose entries answer with the number they were given, so callers that add entries
// of their own (listeners of a context menu, plug-ins) can tell the choices apart by number.
class KYCORE_EXPORT KyMenu : public QMenu
{
    Q_OBJECT
public:
    KyMenu();
    ~KyMenu() override;

    // The entry at index (the end when outside the present entries); the answer is its number.
    int addItem(const QString& text, int index = -1);
    void addSeparator(int index);
    // Shows the menu at the point until an entry is chosen or the menu closes: the chosen entry's
    // number, or -1.
    int exec(const QPoint& pos);

private:
    QAction* entryAt(int index) const;

    int m_nextId = 0;
};
