#pragma once

#include "base/kycoreexport.h"
#include "elements/kyscene.h"

#include <QtCore/QList>
#include <QtCore/QString>

class KyUndoItem;

// One undo step: its caption, its items in push order (owned) and the scene time at the moment the
// step was opened. Used by the undo stack only.
class KYCORE_EXPORT KyUndoList
{
public:
    KyUndoList();
    ~KyUndoList();
    KyUndoList(const KyUndoList&) = delete;
    KyUndoList& operator=(const KyUndoList&) = delete;

    void addItem(KyUndoItem* item);
    // Each returns false when an item threw; the other items still run, since an item left out
    // would be out of step with the state the swaps of its neighbours leave behind.
    bool undo();
    bool redo();

    QString getCaption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    int getNumItems() const { return int(m_items.size()); }
    KyUndoItem* getItem(int index) const { return m_items.value(index); }
    KyTime getTime() const { return m_time; }

private:
    QString m_caption;
    QList<KyUndoItem*> m_items;
    KyTime m_time;
};
