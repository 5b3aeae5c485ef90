#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QMimeData>

class KyNode;

// The payload of a drag of scene nodes: the count of nodes, the run's token and a handle per node
// (KyDragRegistry), never an address. Only this process can resolve it, and only to nodes that still live in the scene.
class KYCORE_EXPORT KyNodeListDrag : public QMimeData
{
    Q_OBJECT
public:
    // Nodes the scene does not list are left out.
    explicit KyNodeListDrag(const QList<KyNode*>& nodes);
    ~KyNodeListDrag() override;

    static QString mimeType();
    static QByteArray encodeNodeList(const QList<KyNode*>& nodes);
    // Fills nodes with the scene's nodes that such data names in this run, in the drag's order;
    // false (nodes empty) for anything else.
    static bool decodeNodeList(const QMimeData* data, QList<KyNode*>& nodes);
};
