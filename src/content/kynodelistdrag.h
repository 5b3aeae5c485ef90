#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QMimeData>

class KyNode;

// The payload of a drag of scene nodes. It names the nodes by their places in the scene's node
// list together with a token made once per run, so that only this process can resolve it: data
// from another program never turns into a node pointer here, and a place resolves only to the
// node that was there when the drag began.
class KYCORE_EXPORT KyNodeListDrag : public QMimeData
{
    Q_OBJECT
public:
    // Nodes the scene does not list are left out.
    explicit KyNodeListDrag(const QList<KyNode*>& nodes);
    ~KyNodeListDrag() override;

    static QString mimeType();
    // Fills nodes with the scene's nodes that such data names in this run, in the drag's order;
    // false (nodes empty) for anything else.
    static bool decodeNodeList(const QMimeData* data, QList<KyNode*>& nodes);
};
