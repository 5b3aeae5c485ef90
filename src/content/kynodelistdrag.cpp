#include "content/kynodelistdrag.h"

#include "elements/kyscene.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>

namespace {

// The process id and a random number: unguessable from outside, the same for the whole run.
const QByteArray& kyNodeListToken()
{
    static const QByteArray token = QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                    QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return token;
}

} // namespace

KyNodeListDrag::KyNodeListDrag(const QList<KyNode*>& nodes)
{
    QByteArray payload = kyNodeListToken();
    for (KyNode* node : nodes) {
        const int index = kyScene && node ? kyScene->findNodeIndex(node) : -1;
        if (index >= 0)
            payload += ':' + QByteArray::number(index) + '/' + QByteArray::number(quintptr(node), 16);
    }
    setData(mimeType(), payload);
}

KyNodeListDrag::~KyNodeListDrag() = default;

QString KyNodeListDrag::mimeType()
{
    return QStringLiteral("KavStudio/nodeptr-list");
}

bool KyNodeListDrag::decodeNodeList(const QMimeData* data, QList<KyNode*>& nodes)
{
    nodes.clear();
    if (!data || !data->hasFormat(mimeType()) || !kyScene)
        return false;
    const QList<QByteArray> parts = data->data(mimeType()).split(':');
    if (parts.first() != kyNodeListToken())
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // The place and the node that was there: a list that changed since the drag began
        // resolves to nothing rather than to another node.
        const QList<QByteArray> place = parts.at(i).split('/');
        bool ok = place.size() == 2;
        const int index = ok ? place.first().toInt(&ok) : -1;
        KyNode* node = ok && index >= 0 && index < kyScene->getNumNodes() ? kyScene->getNode(index) : nullptr;
        if (!node || place.last() != QByteArray::number(quintptr(node), 16)) {
            nodes.clear();
            return false;
        }
        nodes.append(node);
    }
    return true;
}
