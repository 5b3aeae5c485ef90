/*
 * Reads a geometry file into one source shape and builds the shapes of nodes from it, either whole
 * or for a single face group. A load has to come first, since both builders take the name, mesh
 * and read options from the shape it leaves. A whole shape uses the source's own mesh, while a
 * group's shape gets a mesh extracted from it. Both look their materials up by name in the scene
 * item.
 */
#include "kypz3geomitem.h"

#include "kyobjimporter.h"
#include "kypz3sceneitem.h"

#include "base/kyfileiosettings.h"
#include "base/kygeomsourcefiledata.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "fileio/kyreadoptionsdata.h"
#include "properties/kyenumproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <memory>
#include <new>

namespace {

// The shape's record of where its geometry came from, made or brought up to date.
void kyPz3RecordSource(KyShape* shape, const QString& fileName, const QString& group)
{
    // An existing record is updated in place, so the shape does not gather a second one.
    if (auto* data = qobject_cast<KyGeomSourceFileData*>(shape->findDataItem(QStringLiteral("GeomSourceFileData")))) {
        data->setSourceFilePath(fileName);
        data->setGroupName(group);
        return;
    }
    auto* data = new (std::nothrow) KyGeomSourceFileData(fileName, group);
    if (!data)
        throw QStringLiteral("Out of Memory");
    shape->addDataItem(data);
}

// The scene item's material of that name, made and filed with the item when it has none.
KyMaterial* kyPz3ItemMaterial(KyPz3SceneItem* sceneItem, const QString& name)
{
    if (KyMaterial* found = sceneItem->findMaterial(name))
        return found;
    auto* material = new (std::nothrow) KyDefaultMaterial;
    if (!material)
        throw QStringLiteral("Out of Memory");
    material->setName(name.toUtf8().constData());
    // Filed before it is returned, so the next request for the name can find it instead of making
    // another.
    sceneItem->materials.append(KyTSharedPointer<KyMaterial>(material));
    return material;
}

// The node's object, made when it has none.
KyObject* kyPz3NodeObject(KyNode* node)
{
    if (KyObject* object = node->getObject())
        return object;
    auto* object = new (std::nothrow) KyObject;
    if (!object)
        throw QStringLiteral("Out of Memory");
    node->setObject(object);
    return object;
}

} // namespace

void KyPz3GeomItem::setReadOptions(KyFileIOSettings& options)
{
    // The factor that binary morph deltas are multiplied by as well, so both must change together;
    // an offset of 0.5 becomes 121.92 there.
    options.setFloatValue(QStringLiteral("Scale"), 243.84f);
    options.setBoolValue(QStringLiteral("SwapYZ"), false);
    // createGroupShape later looks face groups up by name in the mesh read with these options.
    options.setBoolValue(QStringLiteral("IncludeG"), true);
    options.setBoolValue(QStringLiteral("IncludeVT"), true);
    options.setBoolValue(QStringLiteral("IncludeUsemtl"), true);
    options.setBoolValue(QStringLiteral("IncludeMtllib"), false);
}

void KyPz3GeomItem::load(const QString& path)
{
    fileName = path;
    KyFileIOSettings options;
    setReadOptions(options);
    KyShape* read = nullptr;
    auto importer = std::make_unique<KyObjImporter>();
    importer->readShapeFile(path, &read, options);
    auto* polyShape = qobject_cast<KyPolyShape*>(read);
    // Any other result is dropped and shape stays as it was, though fileName already holds the new
    // path.
    if (!polyShape) {
        delete read;
        return;
    }
    // The figure's levels of detail are read as its geometry was.
    KyReadOptionsData::record(polyShape, *importer, options);
    // With "geo/hip.v2.obj" and 120 vertices the name becomes "hip.v2_120". Without a separator
    // both searches give -1, so the whole path is kept, and a dot in first place does not count as
    // an extension.
    QString name = path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    const KyPolyMesh* mesh = polyShape->getPolyMesh();
    name = QStringLiteral("%1_%2").arg(name).arg(mesh ? mesh->getNumVertices() : 0);
    polyShape->setName(name.toUtf8().constData());
    shape = polyShape;
}

void KyPz3GeomItem::createShape(KyNode* node, KyPz3SceneItem* sceneItem, const QString& label) const
{
    auto* source = qobject_cast<KyPolyShape*>(shape);
    if (!node || !sceneItem || !source)
        return;
    auto* made = new (std::nothrow) KyPolyShape;
    if (!made)
        throw QStringLiteral("Out of Memory");
    // Holds the shape until the object takes it over, so a throw on the way does not leak it.
    std::unique_ptr<KyPolyShape> owned(made);
    made->setPolyMesh(source->getPolyMesh());
    // The name first: naming an element gives it the name as its label too.
    made->setName(source->objectName().toUtf8().constData());
    made->setLabel(label);
    kyPz3RecordSource(made, fileName, QString());
    KyReadOptionsData::copy(source, made);
    // In the source's order, so that the shared mesh's material indices keep their meaning.
    for (int i = 0; i < source->getNumMaterials(); ++i) {
        const KyMaterial* material = source->getMaterial(i);
        // A missing material still fills its slot, under an empty name; skipping it would shift
        // every later index.
        made->addMaterial(kyPz3ItemMaterial(sceneItem, material ? material->objectName() : QString()));
    }
    KyObject* object = kyPz3NodeObject(node);
    object->addShape(owned.release(), -1);
    // Picks the control's last item once the shape is added: with three items the value becomes 2.
    if (KyEnumProperty* control = object->getGeometryControl())
        control->setValue(control->getNumItems() - 1);
}

void KyPz3GeomItem::createGroupShape(KyNode* node, const QString& group, KyPz3SceneItem* sceneItem) const
{
    if (!node)
        return;
    auto* made = new (std::nothrow) KyPolyShape;
    if (!made)
        throw QStringLiteral("Out of Memory");
    std::unique_ptr<KyPolyShape> owned(made);
    if (shape)
        made->setName(QStringLiteral("%1_%2").arg(shape->objectName(), group).toUtf8().constData());
    made->setLabel(group);
    kyPz3RecordSource(made, fileName, group);
    KyReadOptionsData::copy(shape, made);
    kyPz3NodeObject(node)->addShape(owned.release(), -1);

    auto* source = qobject_cast<KyPolyShape*>(shape);
    KyPolyMesh* mesh = source ? source->getPolyMesh() : nullptr;
    KyFaceGroup* faces = mesh ? mesh->findFaceGroup(group) : nullptr;
    // Without a mesh or such a group the node keeps the shape added above, named and recorded but
    // with no faces.
    if (!faces)
        return;
    KyTSimpleArray<int> materials;
    // The list gives the source's material index for each index of the new mesh: if it holds 2 and
    // 5, those materials become 0 and 1 here.
    made->setPolyMesh(mesh->createMeshFromGroup(faces, &materials));
    if (!sceneItem)
        return;
    for (int i = 0; i < materials.count(); ++i) {
        const KyMaterial* material = source->getMaterial(materials[i]);
        made->addMaterial(kyPz3ItemMaterial(sceneItem, material ? material->objectName() : QString()));
    }
}
