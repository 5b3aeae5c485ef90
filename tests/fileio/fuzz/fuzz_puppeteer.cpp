// The readers of the Puppeteer plug-in's scene classes: a node's element data with its layers,
// poses and node data, read from a native file as a scene defines them, finished as after a load,
// then written again. The seeds are files the target writes itself. Besides the sanitizers'
// findings, an input fails when a read that failed leaves any object of the model that it made
// alive: the reader frees what nobody took, the target what the root took. After a whole read the
// target lets go of what the file defined and nothing named.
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
#include "kyfuzzleftover.h"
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

// Everything the file handed the root goes with the root; the rest the reader let go itself, or
// the target after a whole read. True when the read was whole.
bool kyFuzzRead(const QString& path)
{
    KyFuzzPuppeteerRoot root;
    {
        KyInFile in(path);
        if (in.open() != 0)
            return false;
        // The node, its data, layers and poses are definitions of the file, which the reader
        // finishes.
        const bool whole = in.read(&root, false) == 0;
        in.close();
        if (!whole)
            return false;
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
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QString home;
    kyFuzzFolder() = kyFuzzStartCoreKeepingFaults(argc, argv, "puppeteerhome", &home);
    kyFuzzStartReading(kyFuzzWriteSeeds, kyFuzzRead, kyFuzzFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kyFuzzReadWatched(kyFuzzRead, data, size, kyFuzzFolder());
    return 0;
}
