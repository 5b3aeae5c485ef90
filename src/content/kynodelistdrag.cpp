#include "content/kynodelistdrag.h"

#include "base/kydragregistry.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

KyNodeListDrag::KyNodeListDrag(const QList<KyNode*>& nodes)
{
    setData(mimeType(), encodeNodeList(nodes));
}

KyNodeListDrag::~KyNodeListDrag() = default;

QString KyNodeListDrag::mimeType()
{
    return QStringLiteral("KavStudio/nodeptr-list");
}

QByteArray KyNodeListDrag::encodeNodeList(const QList<KyNode*>& nodes)
{
    QByteArray payload = KyDragRegistry::runToken();
    for (KyNode* node : nodes) {
        if (kyScene && node && kyScene->findNodeIndex(node) >= 0)
            payload += ':' + QByteArray::number(KyDragRegistry::handleFor(node));
    }
    return payload;
}

bool KyNodeListDrag::decodeNodeList(const QMimeData* data, QList<KyNode*>& nodes)
{
    nodes.clear();
    if (!data || !data->hasFormat(mimeType())) {
        qWarning("MIME source passed to KyNodeListDrag::decodeNodeList() does not provide %s.", qPrintable(mimeType()));
        return false;
    }
    if (!kyScene)
        return false;
    const QList<QByteArray> parts = data->data(mimeType()).split(':');
    if (parts.first() != KyDragRegistry::runToken()) {
        qWarning("Data passed to KyNodeListDrag::decodeNodeList() comes from another run.");
        return false;
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // A node deleted, or taken out of the scene, since the drag began resolves the whole drag
        // to nothing rather than to the nodes that remain.
        bool ok = false;
        const quint32 handle = parts.at(i).toUInt(&ok);
        auto* node = ok ? qobject_cast<KyNode*>(KyDragRegistry::resolve(handle)) : nullptr;
        if (!node || kyScene->findNodeIndex(node) < 0) {
            nodes.clear();
            return false;
        }
        nodes.append(node);
    }
    return true;
}
