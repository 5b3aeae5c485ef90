#include "kypuppeteerscene.h"

#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

namespace KyPuppeteerScene {

KySkeleton* addFigure(const QString& name, const QStringList& bones)
{
    auto* skeleton = new KySkeleton;
    skeleton->setObjectName(name);
    kyScene->addNode(skeleton);
    KyNode* parent = skeleton;
    for (const QString& boneName : bones) {
        auto* bone = new KyBone;
        bone->setObjectName(boneName);
        parent->addNodeChild(bone);
        kyScene->addNode(bone);
        parent = bone;
    }
    return skeleton;
}

KyNode* addProp(const QString& name, KyMorph** morph, KyFloatProperty** bend)
{
    auto* prop = new KyNode;
    prop->setObjectName(name);
    kyScene->addNode(prop);
    auto* object = new KyObject;
    prop->setObject(object);
    auto* smile = new KyMorph;
    smile->setName("Smile");
    object->addModifier(smile);
    auto* bendProperty = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
    prop->addProperty(bendProperty);
    if (morph)
        *morph = smile;
    if (bend)
        *bend = bendProperty;
    return prop;
}

QStringList optionsMenuEntries()
{
    return QStringList{QStringLiteral("KyPuppeteerPlayAudioAction"), QStringLiteral("KyPuppeteerFillFramesAction"),
                       QStringLiteral("KyPuppeteerExtendFramesAction"), QStringLiteral("-"),
                       QStringLiteral("KyPuppeteerZoomToFitAction"), QStringLiteral("KyPuppeteerCenterViewAction"),
                       QStringLiteral("KyPuppeteerResetViewAction"), QStringLiteral("-"),
                       QStringLiteral("KyPuppeteerAddLayerAction"), QStringLiteral("KyPuppeteerDeleteLayerAction"),
                       QStringLiteral("KyPuppeteerRenameLayerAction"), QStringLiteral("KyPuppeteerClearLayerAction"),
                       QStringLiteral("-"), QStringLiteral("KyPuppeteerClearLayerAnimationAction"),
                       QStringLiteral("-"), QStringLiteral("KyPuppeteerDeletePoseAction"),
                       QStringLiteral("KyPuppeteerUpdatePoseAction")};
}

} // namespace KyPuppeteerScene
