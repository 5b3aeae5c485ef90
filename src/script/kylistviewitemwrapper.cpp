/*
 * Ties a tree row to the script object that stands for it. The constructors put the row first
 * among its siblings and then copy the header's alignments; the destructor tells the script object
 * that the row is gone, unless forgetScriptObject has cut the link before.
 */
#include "script/kylistviewitemwrapper.h"

#include "script/kylistviewitem.h"

#include <QtWidgets/QTreeWidget>

#include <utility>

KyListViewItemWrapper::KyListViewItemWrapper(KyListViewItem* script, QTreeWidget* view, int kind)
    : QTreeWidgetItem(kind), m_script(script)
{
    view->insertTopLevelItem(0, this);
    // Has to follow the insertion: until then treeWidget() is null and no alignment would be
    // copied.
    takeColumnAlignments();
}

KyListViewItemWrapper::KyListViewItemWrapper(KyListViewItem* script, QTreeWidgetItem* parent, int kind)
    : QTreeWidgetItem(kind), m_script(script)
{
    parent->insertChild(0, this);
    takeColumnAlignments();
}

KyListViewItemWrapper::~KyListViewItemWrapper()
{
    // The link is cleared before the call, so a question put to this row from itemGone finds no
    // script object.
    if (KyListViewItem* script = std::exchange(m_script, nullptr))
        script->itemGone();
}

KyListViewItem* KyListViewItemWrapper::getScriptObject() const
{
    return m_script;
}

void KyListViewItemWrapper::forgetScriptObject()
{
    m_script = nullptr;
}

KyListViewItem* KyListViewItemWrapper::scriptObjectOf(const QTreeWidgetItem* item)
{
    if (!item || (item->type() != Plain && item->type() != Check))
        return nullptr;
    // An ordinary tree item also has type 0, the same as Plain, so the type alone does not prove
    // that the row is a wrapper.
    auto* wrapper = dynamic_cast<const KyListViewItemWrapper*>(item);
    return wrapper ? wrapper->getScriptObject() : nullptr;
}

// The list view's columns are aligned as their headers say.
void KyListViewItemWrapper::takeColumnAlignments()
{
    QTreeWidget* view = treeWidget();
    if (!view)
        return;
    for (int column = 0; column < view->columnCount(); ++column) {
        const QVariant alignment = view->headerItem()->data(column, Qt::TextAlignmentRole);
        if (alignment.isValid())
            setTextAlignment(column, Qt::Alignment(alignment.toInt()));
    }
}
