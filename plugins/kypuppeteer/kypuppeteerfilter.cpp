/*
 * Writes layers of the selected item as a preset script. write() finds the item's tab group
 * through the pane, lists the titles of the chosen layers, then writes a block for each of them,
 * with the blocks of its poses and their node data nested inside. The choice is made beforehand:
 * the options page fills the static list of getChosenLayers() with layerKey() strings, and write()
 * compares against the same keys. The keys hold title and tab index but not the item, so the
 * selection must stay the same in between.
 */
#include "kypuppeteerfilter.h"

#include "kypuppeteerfilterframe.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"
#include "kypuppeteerpresetlibrary.h"
#include "kypuppetnodes.h"

#include "base/kyapp.h"
#include "content/kyoutofmemory.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"

#include <new>

namespace {

// Six significant digits, trailing zeros dropped, as every generated preset writes its numbers.
QString kyNumber(double value)
{
    // For example 2.0 becomes "2", 0.1234567 becomes "0.123457" and 1234567 becomes "1.23457e+06",
    // which a script reads as numbers too.
    return QString::number(value, 'g', 6);
}

QString kyVec3Text(const KyVec3& v)
{
    return QStringLiteral("new KyVec3( %1, %2, %3 )")
        .arg(kyNumber(v.x), kyNumber(v.y), kyNumber(v.z));
}

// The name a running preset finds a stored value by: a morph's channel by its morph, a node's own
// property by itself.
QString kyPropertyName(const KyFloatProperty* property)
{
    const KyElement* owner = property->getOwner();
    return owner && !qobject_cast<const KyNode*>(owner) ? owner->getName() : property->getName();
}

void kyWriteNodeDataSection(KyScript& script, KyNode* node, const KyPuppeteerNodeData* data)
{
    // A bone is searched by name in the skeleton that the script runs on. Any other node is taken
    // to be that item itself, so its stored name serves just to find the pose's data and the
    // preset can be used on an item with another name.
    const bool bone = qobject_cast<KyBone*>(node) != nullptr;
    script.addLine(QStringLiteral("// Node Data  Section"), 3);
    script.addLine(QStringLiteral("var sNodeName = new String( %1 );").arg(KyApp::scriptLiteral(node->getName())), 3);
    script.addLine(QStringLiteral("var oNodeData = 0;"), 3);
    script.addLine(QStringLiteral("var oCurrNode = 0;"), 3);
    if (bone) {
        script.addLine(QStringLiteral("if( oNode.inherits(\"KySkeleton\") ){"), 3);
        script.addLine(QStringLiteral("oCurrNode = oNode.findBone( sNodeName );"), 4);
        script.addLine(QStringLiteral("}"), 3);
        script.addLine(QStringLiteral("oNodeData = oPose.findNodeData( sNodeName );"), 3);
    } else {
        script.addLine(QStringLiteral("oCurrNode = oNode;"), 3);
        script.addLine(QStringLiteral("oNodeData = oPose.findNodeData( sNodeName, true );"), 3);
    }
    // The script checks both lookups, so a bone that the target skeleton lacks is skipped and the
    // rest of the pose is still applied.
    script.addLine(QStringLiteral("if( oNodeData && oCurrNode ){"), 3);
    script.addLine(QStringLiteral("// Bone Data Transform Section"), 4);
    script.addLine(QStringLiteral("oNodeData.setPos( %1 );").arg(kyVec3Text(data->getPos())), 4);
    script.addLine(QStringLiteral("oNodeData.setScale( %1, %2 );")
                       .arg(kyVec3Text(data->getScale()), kyNumber(data->getGeneralScale())),
                   4);
    const KyQuat rot = data->getRot();
    script.addLine(QStringLiteral("oNodeData.setRot( new KyQuat( %1, %2, %3, %4 ) );")
                       .arg(kyNumber(rot.x), kyNumber(rot.y),
                            kyNumber(rot.z), kyNumber(rot.w)),
                   4);
    script.addLine(QStringLiteral("// Bone Data Property Section"), 4);
    // The node's own property list sets the order of the lines. The map of values is keyed by
    // pointer, and walking it would order them by memory address, which can change from run to
    // run.
    QList<KyFloatProperty*> properties;
    kyPuppetProperties(properties, node);
    const QMap<KyFloatProperty*, double>& values = data->getPropertyValues();
    for (KyFloatProperty* property : std::as_const(properties)) {
        const auto value = values.constFind(property);
        // The pose holds no value for this property, so nothing is written for it.
        if (value == values.constEnd())
            continue;
        script.addLine(QStringLiteral("oNodeData.addPropVal( oCurrNode, %1, %2 );")
                           .arg(KyApp::scriptLiteral(kyPropertyName(property)), kyNumber(*value)),
                       4);
    }
    script.addLine(QStringLiteral("}"), 3);
}

void kyWritePoseSection(KyScript& script, const KyPuppeteerPose* pose)
{
    script.addLine(QStringLiteral("// Pose Section"), 3);
    script.addLine(QStringLiteral("var oPose = oLayer.newPose( %1, %2 );")
                       .arg(kyNumber(pose->getX()), kyNumber(pose->getY())),
                   3);
    // Node data is matched to nodes by position: entry k of the pose belongs to node k of this
    // list.
    QList<KyNode*> nodes;
    kyPuppetNodes(nodes, pose->getNode());
    // A figure that gained nodes after the pose was stored has puppet nodes without data: they
    // are left out rather than read past the pose's data.
    const int count = std::min(int(nodes.size()), pose->getNumNodeData());
    for (int k = 0; k < count; ++k) {
        if (const KyPuppeteerNodeData* data = pose->getNodeData(k))
            kyWriteNodeDataSection(script, nodes.at(k), data);
    }
    // Written after the node data because addPose() compares the pose's values with those of the
    // layer's other poses to set the blend flags. The false skips convertLegacyData().
    script.addLine(QStringLiteral("oLayer.addPose( oPose, false );"), 3);
}

void kyWriteLayerSection(KyScript& script, const KyPuppeteerLayer* layer, int number)
{
    const QString title = KyApp::scriptLiteral(layer->getTitle());
    script.addLine(QStringLiteral("// Layer Section"), 2);
    // The number counts the layers written, not the tabs: with tabs 0 and 2 chosen they are
    // numbers 0 and 1, which are their places in the list of titles that write() puts out.
    script.addLine(QStringLiteral("if( aLayerNames[%1] == %2 ){").arg(number).arg(title), 2);
    script.addLine(QStringLiteral("var oLayer = oPuppeteerPane.addLayer( oNode, %1 );").arg(title), 3);
    for (int i = 0; i < layer->getNumPoses(); ++i) {
        if (const KyPuppeteerPose* pose = layer->getPose(i))
            kyWritePoseSection(script, pose);
    }
    script.addLine(QStringLiteral("oLayer.zoomOutToFit();"), 3);
    script.addLine(QStringLiteral("}"), 2);
}

} // namespace

KyPuppeteerFilter::KyPuppeteerFilter() : KySaveFilter(tr("Puppeteer Preset"))
{
}

KyPuppeteerFilter::~KyPuppeteerFilter() = default;

KyFileIOFrame* KyPuppeteerFilter::getOptionsFrame() const
{
    return kyMadeOrThrow(new (std::nothrow) KyPuppeteerFilterFrame);
}

void KyPuppeteerFilter::getDefaultOptions(KyFileIOSettings&) const
{
}

KyNode* KyPuppeteerFilter::getSelectedItem()
{
    KyNode* node = kyScene ? kyScene->getPrimarySelection() : nullptr;
    if (node && qobject_cast<KyBone*>(node))
        node = node->getSkeleton();
    return node;
}

// Title "Face" on tab 2 gives "Face_2". The options page and write() both build their keys here,
// so a change of the format reaches both sides.
QString KyPuppeteerFilter::layerKey(const QString& title, int index)
{
    return QStringLiteral("%1_%2").arg(title, QString::number(index));
}

QStringList& KyPuppeteerFilter::getChosenLayers()
{
    // Static because the options page fills the list and write() reads it later with no pointer
    // between the two; all filter objects share it.
    static QStringList chosen;
    return chosen;
}

QString KyPuppeteerFilter::getPreIOErrorString()
{
    return getSelectedItem() ? QString() : tr("Please select an item in the scene.");
}

// Returns its own non-zero codes when there is no item or pane (0x61) and when the item has no tab
// group (0x62); nothing is saved in either case. Otherwise the result is that of saveToFile().
unsigned int KyPuppeteerFilter::write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&)
{
    KyScript script;
    KyNode* item = getSelectedItem();
    KyPuppeteerPane* pane = item ? KyPuppeteerPane::find() : nullptr;
    if (!pane)
        return 0x61;
    const KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(item);
    if (!group)
        return 0x62;
    const QStringList& chosen = getChosenLayers();
    QList<const KyPuppeteerLayer*> layers;
    script.addCode(KyPuppeteerPresetLibrary::head());
    for (int i = 0; i < group->count(); ++i) {
        const KyPuppeteerLayer* layer = group->getLayer(i);
        // The tab index i is part of the key, so skipped tabs must still be counted here.
        if (!layer || !chosen.contains(layerKey(layer->getTitle(), i)))
            continue;
        layers << layer;
        script.addCode(QStringLiteral("\t\t%1%2\n")
                           .arg(KyApp::scriptLiteral(layer->getTitle()), i == group->count() - 1 ? QString() : QStringLiteral(",")));
    }
    script.addCode(KyPuppeteerPresetLibrary::tail());
    script.addCode(KyPuppeteerPresetLibrary::createLayersHead());
    for (int n = 0; n < layers.size(); ++n)
        kyWriteLayerSection(script, layers.at(n), n);
    script.addLine(QStringLiteral("\t}\n}\n"));
    return script.saveToFile(filename, mode, QStringLiteral("Puppeteer Preset"));
}
