#include "content/kynodelistdrag.h"

#include "base/kydragregistry.h"
#include "base/kypayloaddrag.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

#include <QtCore/QtEndian>

KyNodeListDrag::KyNodeListDrag(const QList<KyNode*>& nodes)
{
    setData(mimeType(), encodeNodeList(nodes));
}

KyNodeListDrag::~KyNodeListDrag() = default;

QString KyNodeListDrag::mimeType()
{
    return QStringLiteral("KavStudio/nodeptr-list");
}

namespace {

void kyAppendLittleEndian(QByteArray& payload, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    payload.append(bytes, 4);
}

} // namespace

// The count of nodes, the run's token and then a handle per node, each 32 bits little-endian.
QByteArray KyNodeListDrag::encodeNodeList(const QList<KyNode*>& nodes)
{
    QList<quint32> handles;
    for (KyNode* node : nodes) {
        if (kyScene && node && kyScene->findNodeIndex(node) >= 0)
            handles.append(KyDragRegistry::handleFor(node));
    }
    QByteArray payload;
    kyAppendLittleEndian(payload, quint32(handles.size()));
    payload += KyDragRegistry::runToken();
    for (const quint32 handle : std::as_const(handles))
        kyAppendLittleEndian(payload, handle);
    return payload;
}

bool KyNodeListDrag::decodeNodeList(const QMimeData* data, QList<KyNode*>& nodes)
{
    nodes.clear();
    QByteArray payload;
    if (!KyPayloadDrag::payloadOf(data, mimeType(), "KyNodeListDrag::decodeNodeList()", payload) || !kyScene)
        return false;
    const QByteArray& token = KyDragRegistry::runToken();
    if (payload.size() < 4 + token.size() || payload.mid(4, token.size()) != token) {
        KyDragRegistry::reportForeign(data, payload,
                                      "Data passed to KyNodeListDrag::decodeNodeList() comes from another run.");
        return false;
    }
    // The count must match the handles that follow exactly; compared in 64 bits, so that no count
    // can wrap the size it names.
    const quint32 count = qFromLittleEndian<quint32>(payload.constData());
    const qsizetype start = 4 + token.size();
    if (quint64(payload.size() - start) != quint64(count) * 4) {
        qWarning("Data passed to KyNodeListDrag::decodeNodeList() is malformed.");
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        // A node deleted, or taken out of the scene, since the drag began resolves the whole drag
        // to nothing rather than to the nodes that remain.
        const quint32 handle = qFromLittleEndian<quint32>(payload.constData() + start + 4 * qsizetype(i));
        auto* node = qobject_cast<KyNode*>(KyDragRegistry::resolve(handle));
        if (!node || kyScene->findNodeIndex(node) < 0) {
            nodes.clear();
            return false;
        }
        nodes.append(node);
    }
    return true;
}
