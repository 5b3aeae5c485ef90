#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidgetItem>

class KyListViewItem;

// A row of a script's list view: the toolkit's item, knowing the script object that stands for it,
// so that the list view's signals and slots can hand scripts that object. New rows go first among
// their siblings. When the row is destroyed, its script object is told and answers empty values
// from then on.
class KYCORE_EXPORT KyListViewItemWrapper : public QTreeWidgetItem
{
public:
    // The item kinds that scripts' list views hold.
    enum Kind { Plain = 0, Check = 1 };

    KyListViewItemWrapper(KyListViewItem* script, QTreeWidget* view, int kind = Plain);
    KyListViewItemWrapper(KyListViewItem* script, QTreeWidgetItem* parent, int kind = Plain);
    ~KyListViewItemWrapper() override;

    KyListViewItem* getScriptObject() const;
    // The script object goes first and the row stays (a row taken out and its object let go).
    void forgetScriptObject();

    // The script object of a row of a script's list view; none for no row or another kind.
    static KyListViewItem* scriptObjectOf(const QTreeWidgetItem* item);

private:
    void takeColumnAlignments();

    KyListViewItem* m_script;
};
