// Fuzz target of the payload of a drag of scene nodes, which reaches the program from any other
// program through drag and drop. Each input is decoded as it is and, so that the parser gets past
// the token check, with this run's token put in after its count. Whatever it names must come back
// as one of the scene's live nodes or as nothing: never as the node deleted after it was dragged.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR. With
// KY_FUZZ_SEED_DIR set, the target first writes payloads of this run's nodes there, without their
// token.

#include "base/kydragregistry.h"
#include "base/kyundostack.h"
#include "content/kynodelistdrag.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "kyfuzzcore.h"

#include <cstdlib>

namespace {

// The scene's nodes that live, and the payload that named the deleted one.
QList<KyNode*>& kyFuzzLiveNodes()
{
    static QList<KyNode*> nodes;
    return nodes;
}

QByteArray& kyFuzzGonePayload()
{
    static QByteArray payload;
    return payload;
}

// The payload without its token, as the fuzzer is given it.
QByteArray kyFuzzWithoutToken(const QByteArray& payload)
{
    return payload.left(4) + payload.mid(4 + KyDragRegistry::runToken().size());
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QList<KyNode*>& live = kyFuzzLiveNodes();
    const QByteArray seeds[] = {
        kyFuzzWithoutToken(KyNodeListDrag::encodeNodeList({})),
        kyFuzzWithoutToken(KyNodeListDrag::encodeNodeList({live.at(0)})),
        kyFuzzWithoutToken(KyNodeListDrag::encodeNodeList({live.at(2), live.at(0), live.at(1)})),
        kyFuzzWithoutToken(kyFuzzGonePayload()),
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.bin").arg(n++));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(seed);
    }
}

void kyFuzzDecode(const QByteArray& payload)
{
    QMimeData data;
    data.setData(KyNodeListDrag::mimeType(), payload);
    QList<KyNode*> nodes;
    const bool decoded = KyNodeListDrag::decodeNodeList(&data, nodes);
    if (!decoded && !nodes.isEmpty())
        std::abort();
    for (KyNode* node : std::as_const(nodes)) {
        if (!kyFuzzLiveNodes().contains(node) || kyScene->findNodeIndex(node) < 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "home", &home);
    for (const char* name : {"Box", "Lid", "Ball"}) {
        auto* node = new KyNode;
        node->setLabel(QLatin1String(name));
        kyScene->addNode(node);
        kyFuzzLiveNodes().append(node);
    }
    kyFuzzLiveNodes().at(0)->addNodeChild(kyFuzzLiveNodes().at(1));
    // Dragged, then deleted: its handle stays in the payload and must resolve to nothing.
    auto* gone = new KyNode;
    gone->setLabel(QStringLiteral("Gone"));
    kyScene->addNode(gone);
    kyFuzzGonePayload() = KyNodeListDrag::encodeNodeList({kyFuzzLiveNodes().at(1), gone});
    const QPointer<KyNode> watched(gone);
    kyScene->removeNode(gone);
    // The undo step that may keep it lets it go with the stack.
    kyUndoStack->clearAll();
    delete watched.data();
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("bin"));
    // The payload of the deleted node decodes to nothing.
    kyFuzzDecode(kyFuzzGonePayload());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    kyFuzzDecode(input);
    kyFuzzDecode(input.left(4) + KyDragRegistry::runToken() + input.mid(4));
    return 0;
}
