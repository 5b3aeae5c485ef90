// Fuzz target of the drag payloads, which reach the program from any other program through drag
// and drop: each input is decoded under every payload type the system reads, as it is and, so that
// the parsers get past the token check, with this run's token put where the payload carries it.
// Besides the sanitizers' findings, an input fails when a decoder names anything but a live object
// of this run that its payload may name (never one deleted after it was dragged, never another
// list's row), when what the list decoders give does not write back to the bytes they read, when
// a list of addresses dropped on a 3D view opens anything but files of this machine, or when a
// folder takes a list whose count disagrees with its locations.
//
// The core without interface runs from a home folder of its own below KY_FUZZ_WORK_DIR, with a
// few nodes in its scene, content files and rows of a customize list. With KY_FUZZ_SEED_DIR set,
// the target first writes payloads of those there, without their token.
#include "actions/kylvactionitemdrag.h"
#include "actions/kylvcustomitem.h"
#include "actions/kylvitemdrag.h"
#include "actions/kylvmenuitemdrag.h"
#include "base/kydragregistry.h"
#include "base/kytarray.h"
#include "base/kyundostack.h"
#include "content/kycontentcategorydrag.h"
#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentfolder.h"
#include "content/kycontentlistdrag.h"
#include "content/kycontentlocation.h"
#include "content/kyfolderdrop.h"
#include "content/kynodelistdrag.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kypanedrag.h"
#include "opengl/kydroppayload.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtWidgets/QTreeWidget>

#include "kyfuzzcore.h"

#include <cstdlib>
#include <memory>

namespace {

// A row of a customize list, which drags name by the list's handle and its own identifier.
class KyFuzzRow : public KyLVCustomItem
{
public:
    explicit KyFuzzRow(QTreeWidget* view) : KyLVCustomItem(view, MenuSeparatorType) {}
    void apply() override {}
};

// What the run made that payloads may name, and the payloads of what was deleted after its drag.
struct KyFuzzDragWorld
{
    QList<KyNode*> nodes;
    QByteArray goneNodes;
    KyTSharedPointer<KyContentFolder> folder;
    QList<KyTSharedPointer<KyContentFile>> files;
    QByteArray goneFile;
    QTreeWidget* rows = nullptr;
    QTreeWidget* otherRows = nullptr;
    QByteArray liveRow;
    QByteArray goneRow;
    QByteArray otherRow;
};

KyFuzzDragWorld& kyFuzzWorld()
{
    static KyFuzzDragWorld world;
    return world;
}

const QByteArray& kyFuzzToken()
{
    return KyDragRegistry::runToken();
}

// The payloads of the node list and the content file hold the token after their first bytes.
QByteArray kyFuzzWithoutToken(const QByteArray& payload, qsizetype at)
{
    return payload.left(at) + payload.mid(at + kyFuzzToken().size());
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    KyFuzzDragWorld& w = kyFuzzWorld();
    KyTArray<KyContentLocation> locations;
    locations.append(KyContentLocation(-1, KyContentFolder::NATIVE_TYPE, QStringLiteral("a.kav"), w.folder->getFullPath()));
    locations.append(KyContentLocation(7, KyContentFolder::POSER_TYPE, QStringLiteral("/poser/b.cr2"), QString()));
    const QByteArray seeds[] = {
        kyFuzzWithoutToken(KyNodeListDrag::encodeNodeList({w.nodes.at(2), w.nodes.at(0), w.nodes.at(1)}), 4),
        kyFuzzWithoutToken(w.goneNodes, 4),
        KyContentListDrag::encodeContentList(locations),
        KyContentCategoryDrag::encodeContentCategories({0, 5, -1, 100000}),
        KyContentFileDrag::encodeContentFile(w.files.at(0).getPointer()).mid(kyFuzzToken().size() + 1),
        w.goneFile.mid(kyFuzzToken().size() + 1),
        w.liveRow.mid(kyFuzzToken().size() + 1),
        w.goneRow.mid(kyFuzzToken().size() + 1),
        w.otherRow.mid(kyFuzzToken().size() + 1),
        KyLVActionItemDrag::encodeAction(QStringLiteral("KyNewAction"), false),
        KyLVActionItemDrag::encodeAction(QStringLiteral("Custom3"), true),
        "file:///tmp/a.kav\r\nhttp://example.test/b.obj\r\n# comment\r\nfile://host/c.cr2\r\n/relative\r\n",
        "0",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.bin").arg(n++));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(seed);
    }
}

QMimeData* kyFuzzData(const QString& type, const QByteArray& payload)
{
    auto* data = new QMimeData;
    data->setData(type, payload);
    return data;
}

void kyFuzzNodes(const QByteArray& payload)
{
    const std::unique_ptr<QMimeData> data(kyFuzzData(KyNodeListDrag::mimeType(), payload));
    QList<KyNode*> nodes;
    const bool decoded = KyNodeListDrag::decodeNodeList(data.get(), nodes);
    if (!decoded && !nodes.isEmpty())
        std::abort();
    for (KyNode* node : std::as_const(nodes)) {
        if (!kyFuzzWorld().nodes.contains(node) || kyScene->findNodeIndex(node) < 0)
            std::abort();
    }
}

void kyFuzzContentFile(const QByteArray& payload)
{
    const std::unique_ptr<QMimeData> data(kyFuzzData(KyContentFileDrag::mimeType(), payload));
    KyContentFile* file = KyContentFileDrag::decodeContentFilePtr(data.get());
    bool live = !file;
    for (const KyTSharedPointer<KyContentFile>& known : std::as_const(kyFuzzWorld().files))
        live = live || known.getPointer() == file;
    if (!live)
        std::abort();
    // A folder takes the same file, or none.
    const QList<KyTSharedPointer<KyContentFile>> dropped = KyFolderDrop::files(data.get());
    if (dropped.size() != (file ? 1 : 0) || (file && dropped.at(0).getPointer() != file))
        std::abort();
}

void kyFuzzRow(const QByteArray& payload)
{
    KyFuzzDragWorld& w = kyFuzzWorld();
    const std::unique_ptr<QMimeData> data(kyFuzzData(KyLVMenuItemDrag::mimeType(), payload));
    for (QTreeWidget* view : {w.rows, w.otherRows}) {
        KyLVCustomItem* row = KyLVItemDrag::decodeRow(data.get(), KyLVMenuItemDrag::mimeType(), view);
        if (row && row->treeWidget() != view)
            std::abort();
    }
    // Under another type the payload names nothing.
    if (KyLVItemDrag::decodeRow(data.get(), KyContentFileDrag::mimeType(), w.rows))
        std::abort();
}

void kyFuzzPane(const QByteArray& payload)
{
    const std::unique_ptr<QMimeData> data(kyFuzzData(KyPaneDrag::mimeType(), payload));
    // Without a main window there is no pane to name.
    if (KyPaneDrag::decodePanePtr(data.get()))
        std::abort();
}

void kyFuzzAction(const QByteArray& payload)
{
    const std::unique_ptr<QMimeData> data(kyFuzzData(KyLVActionItemDrag::mimeType(), payload));
    const QString decoded = KyLVActionItemDrag::decodeMenuItemPtr(data.get());
    if (decoded.isNull())
        return;
    // What it gives is the digit and the name that write the same payload.
    if (decoded.isEmpty()
        || KyLVActionItemDrag::encodeAction(decoded.mid(1), decoded.at(0) == QLatin1Char('1')).mid(1) != payload.mid(1))
        std::abort();
}

void kyFuzzLists(const QByteArray& payload)
{
    const quint32 count = payload.size() >= 4 ? qFromLittleEndian<quint32>(payload.constData()) : 0;
    {
        const std::unique_ptr<QMimeData> data(kyFuzzData(KyContentListDrag::mimeType(), payload));
        KyTArray<KyContentLocation> locations;
        KyContentListDrag::decodeContentList(data.get(), locations);
        if (quint32(locations.count()) > count
            || !payload.mid(4).startsWith(KyContentListDrag::encodeContentList(locations).mid(4)))
            std::abort();
        // A folder takes a list whose locations are all there, and each as one file.
        const QList<KyTSharedPointer<KyContentFile>> dropped = KyFolderDrop::files(data.get());
        const bool whole = locations.count() > 0 && quint32(locations.count()) == count;
        if (dropped.size() != (whole ? locations.count() : 0))
            std::abort();
        // A 3D view opens the files the list names, in its order.
        const KyDropPayload offered = KyDropPayload::read(data.get());
        if (offered.files.size() != locations.count() || offered.pane)
            std::abort();
    }
    const std::unique_ptr<QMimeData> data(kyFuzzData(KyContentCategoryDrag::mimeType(), payload));
    QList<int> categories{42};
    KyContentCategoryDrag::decodeContentCategoryPtr(data.get(), categories);
    if (quint32(categories.size()) > count
        || !payload.mid(4).startsWith(KyContentCategoryDrag::encodeContentCategories(categories).mid(4)))
        std::abort();
}

void kyFuzzAddresses(const QByteArray& payload)
{
    const std::unique_ptr<QMimeData> data(kyFuzzData(QStringLiteral("text/uri-list"), payload));
    const QList<QUrl> urls = data->urls();
    const KyDropPayload offered = KyDropPayload::read(data.get());
    if (offered.pane || offered.allowMenu)
        std::abort();
    // Only the files of this machine that the list names, in its order; no address is fetched.
    qsizetype at = 0;
    for (const QString& file : std::as_const(offered.files)) {
        while (at < urls.size() && !(urls.at(at).isLocalFile() && urls.at(at).toLocalFile() == file))
            ++at;
        if (at == urls.size() || file.isEmpty())
            std::abort();
        ++at;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzStartCore(argc, argv, "home", &home);
    KyFuzzDragWorld& w = kyFuzzWorld();
    for (const char* name : {"Box", "Lid", "Ball"}) {
        auto* node = new KyNode;
        node->setLabel(QLatin1String(name));
        kyScene->addNode(node);
        w.nodes.append(node);
    }
    w.nodes.at(0)->addNodeChild(w.nodes.at(1));
    // Dragged, then deleted: its handle stays in the payload and must resolve to nothing.
    auto* gone = new KyNode;
    gone->setLabel(QStringLiteral("Gone"));
    kyScene->addNode(gone);
    w.goneNodes = KyNodeListDrag::encodeNodeList({w.nodes.at(1), gone});
    const QPointer<KyNode> watched(gone);
    kyScene->removeNode(gone);
    // The undo step that may keep it lets it go with the stack.
    kyUndoStack->clearAll();
    delete watched.data();

    QDir().mkpath(home + QStringLiteral("/library"));
    w.folder = KyTSharedPointer<KyContentFolder>(
        new KyContentFolder(home + QStringLiteral("/library"), KyContentFolder::NATIVE_TYPE, nullptr));
    for (const char* name : {"a.kav", "b.obj"})
        w.files.append(KyTSharedPointer<KyContentFile>(new KyContentFile(QLatin1String(name), w.folder.getPointer(), nullptr)));
    {
        KyTSharedPointer<KyContentFile> goneFile(new KyContentFile(QStringLiteral("c.cr2"), w.folder.getPointer(), nullptr));
        w.goneFile = KyContentFileDrag::encodeContentFile(goneFile.getPointer());
    }

    w.rows = new QTreeWidget;
    w.otherRows = new QTreeWidget;
    new KyFuzzRow(w.rows);
    w.liveRow = KyLVItemDrag::encodeRow(new KyFuzzRow(w.rows));
    auto* goneRow = new KyFuzzRow(w.rows);
    w.goneRow = KyLVItemDrag::encodeRow(goneRow);
    delete goneRow;
    w.otherRow = KyLVItemDrag::encodeRow(new KyFuzzRow(w.otherRows));

    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("bin"));
    // What was deleted decodes to nothing.
    kyFuzzNodes(w.goneNodes);
    kyFuzzContentFile(w.goneFile);
    const std::unique_ptr<QMimeData> goneRowData(kyFuzzData(KyLVMenuItemDrag::mimeType(), w.goneRow));
    if (KyLVItemDrag::decodeRow(goneRowData.get(), KyLVMenuItemDrag::mimeType(), w.rows))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray token = kyFuzzToken();
    kyFuzzNodes(input);
    kyFuzzNodes(input.left(4) + token + input.mid(4));
    for (const QByteArray& payload : {input, token + ':' + input}) {
        kyFuzzContentFile(payload);
        kyFuzzRow(payload);
        kyFuzzPane(payload);
    }
    kyFuzzAction(input);
    kyFuzzLists(input);
    kyFuzzAddresses(input);
    return 0;
}
