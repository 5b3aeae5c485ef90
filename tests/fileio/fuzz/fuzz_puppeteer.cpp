// The readers of the Puppeteer plug-in's scene classes: a node's element data with its layers,
// poses and node data, read from a native file as a scene defines them, finished as after a load,
// then written again. The seeds are files the target writes itself.
#include "kypuppeteerelementdata.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"

#include "base/kymessageservice.h"
#include "base/kytclassfactory.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>

#include "kyfuzzcore.h"
#include "kyfuzzroot.h"

namespace {

const KyTClassFactory<KyPuppeteerElementData> kyFuzzElementDataFactory(0x10000014u);
const KyTClassFactory<KyPuppeteerLayer> kyFuzzLayerFactory(0x10000015u);
const KyTClassFactory<KyPuppeteerPose> kyFuzzPoseFactory(0x10000016u);
const KyTClassFactory<KyPuppeteerNodeData> kyFuzzNodeDataFactory(0x10000017u);

// The root of a file: the node and its element data, which the file defines.
using KyFuzzPuppeteerRoot = KyFuzzRoot<KyNode, KyPuppeteerElementData>;

// A prop with a morph and one layer of three poses, and element data without layers.
void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    auto* prop = new KyNode;
    prop->setObjectName(QStringLiteral("Ball"));
    auto* object = new KyObject;
    prop->setObject(object);
    auto* smile = new KyMorph;
    smile->setName("Smile");
    object->addModifier(smile);
    auto* data = new KyPuppeteerElementData;
    data->setNode(prop);
    auto* layer = new KyPuppeteerLayer;
    layer->setTitle(QStringLiteral("Walk"));
    layer->setNode(prop);
    for (int i = 0; i < 3; ++i) {
        prop->getXPosControl()->setValue(float(i));
        prop->getYRotControl()->setValue(30.0f * float(i));
        smile->getValueChannel()->setValue(0.25f * float(i));
        layer->addPose(20 * i, 10 * i);
    }
    data->setLoadedLayers({layer});
    KyFuzzPuppeteerRoot root;
    root.first = prop;
    root.second = data;
    kyFuzzWriteRoot(&root, folder + QStringLiteral("/layer.kav"));
    delete data;
    root.second = new KyPuppeteerElementData;
    kyFuzzWriteRoot(&root, folder + QStringLiteral("/empty.kav"));
    delete root.second.data();
    delete prop;
}

// Everything a read made goes with the root's data and node; the rest the reader let go itself.
void kyFuzzRead(const QString& path)
{
    KyFuzzPuppeteerRoot root;
    {
        KyInFile in(path);
        if (in.open() != 0)
            return;
        QObject finishing;
        QObject::connect(&in, &KyInFile::readFinished, &finishing, [&root, &in] {
            if (!root.second)
                return;
            for (KyPuppeteerLayer* layer : root.second->getLoadedLayers()) {
                for (KyPuppeteerPose* pose : layer->getPoses())
                    pose->postLoadFile(&in);
                layer->postLoadFile(&in);
            }
            root.second->postLoadFile(&in);
        });
        const bool whole = in.read(&root, false) == 0;
        in.close();
        if (!whole) {
            delete root.second.data();
            delete root.first.data();
            return;
        }
    }
    // What came back is used as a layer uses it: blended at a dot, then written again.
    if (root.second) {
        for (KyPuppeteerLayer* layer : root.second->getLoadedLayers()) {
            if (KyPuppeteerPose* pose = layer->getPose(0)) {
                layer->blendPoses();
                pose->applyToNode();
            }
        }
    }
    kyFuzzWriteRoot(&root, kyFuzzFolder() + QStringLiteral("/written_%1.kav").arg(qint64(getpid())));
    delete root.second.data();
    delete root.first.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzFolder() = kyFuzzStartCoreKeepingFaults(argc, argv, "puppeteerhome", &home);
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("kav"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KyMessageService::clearRequests();
    const QString path = kyFuzzFolder() + QStringLiteral("/input_%1.kav").arg(qint64(getpid()));
    if (!kyFuzzWriteInput(path, data, size))
        return 0;
    kyFuzzRead(path);
    return 0;
}
