#pragma once

#include "kypz3sceneitem.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <deque>

class KyNode;

// The scene items of one import in the order they were made, with the lookups that every block
// handler runs per actor kept off the list: by node, by name, by figure index. Items stay where
// they are while others are appended, so a handler may hold one across an append.
class KyPz3SceneItemList
{
public:
    void clear();
    int count() const { return int(m_items.size()); }
    KyPz3SceneItem& at(int i) { return m_items[size_t(i)]; }
    const KyPz3SceneItem& at(int i) const { return m_items[size_t(i)]; }
    KyPz3SceneItem& append(const KyPz3SceneItem& item);

    // The first item of the node.
    KyPz3SceneItem* findByNode(const KyNode* node);
    // The first item whose name (as the file wrote it) is the text.
    KyPz3SceneItem* findByName(const QString& name);
    // The first figure or pre-existing item of that figure index.
    KyPz3SceneItem* findFigure(int figureIndex);
    // The first or last item that is no figure and was not there before, of that name.
    KyPz3SceneItem* findProp(const QString& name, bool last);
    // The first or last item whose key is the text: its name, or its node's label when it has
    // none. Labels are read when asked, as they stand then.
    KyPz3SceneItem* findByKey(const QString& key, bool last);
    // The first item whose key is either text.
    KyPz3SceneItem* findByEitherKey(const QString& key, const QString& other);

private:
    int keyIndex(const QString& key, bool last) const;

    std::deque<KyPz3SceneItem> m_items;
    QHash<const KyNode*, int> m_byNode;
    QHash<QString, int> m_firstByName;
    QHash<QString, int> m_lastByName;
    QHash<int, int> m_figures;
    QHash<QString, int> m_firstProp;
    QHash<QString, int> m_lastProp;
    // The few items without a name: figures and nodes that were there before.
    QList<int> m_unnamed;
};
