#include "fileio/kygeometryimporter.h"

#include "base/kyerrorcodes.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kyreadoptionsdata.h"
#include "shapes/kyshape.h"

#include <new>

KyGeometryImporter::KyGeometryImporter(QObject* parent)
    : KyImporter(parent)
{
}

KyGeometryImporter::~KyGeometryImporter() = default;

unsigned int KyGeometryImporter::readFile(const QString& filename, KyShape** shape)
{
    KyFileIOSettings options;
    if (!getOptions(options, showOptions()))
        return KY_OPERATION_CANCELLED;
    return readFile(filename, shape, options);
}

unsigned int KyGeometryImporter::readFile(const QString& filename, KyShape** shape,
                                          const KyFileIOSettings& options)
{
    if (filename.isEmpty()) {
        qWarning("Empty file name passed to KyGeometryImporter::readFile()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Neither the undo stack nor the redraws are touched: a scene import has seen to both.
    const unsigned int result = runRead(filename, false, [&] { return read(filename, shape, options); });
    // A file meant to line up with this geometry is read the same way later.
    if (result == 0 && shape && *shape)
        KyReadOptionsData::record(*shape, *this, options);
    return result;
}

unsigned int KyGeometryImporter::read(const QString& filename, const KyFileIOSettings& options)
{
    KyShape* shape = nullptr;
    const unsigned int result = readFile(filename, &shape, options);
    if (result != 0)
        return result;
    const QByteArray name = getBaseFileName(filename).toUtf8();
    // The node owns the object from setObject() on, and the scene owns the node.
    KyObject* object = new (std::nothrow) KyObject;
    if (!object)
        throw QStringLiteral("Out of Memory");
    object->setName(name.constData());
    if (shape)
        object->addShape(shape, -1);
    KyNode* node = new (std::nothrow) KyNode;
    if (!node) {
        delete object;
        throw QStringLiteral("Out of Memory");
    }
    node->setName(name.constData());
    node->setObject(object);
    if (!kyScene || !kyScene->addNode(node)) {
        delete node;
        return KY_OPERATION_FAILED;
    }
    return 0;
}
