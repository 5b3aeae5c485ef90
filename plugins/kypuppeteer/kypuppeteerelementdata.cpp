/*
 * Saves a node's layers with the scene and gives them back to the pane after a load. Loading goes
 * in stages: loadSection() reads the pointers of a section, setPointer() receives their targets,
 * and postLoadFile() moves the layers into the node's tab group. Without a pane or a group the
 * layers stay in m_loadedLayers. Saving prefers the tabs of the group and falls back to that list.
 */
#include "kypuppeteerelementdata.h"

#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteerpane.h"
#include "kypuppeteersections.h"

#include "elements/kynode.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"

KyPuppeteerElementData::KyPuppeteerElementData()
    : KyElementData("PuppeteerData", true)
{
}

KyPuppeteerElementData::~KyPuppeteerElementData() = default;

KyNode* KyPuppeteerElementData::getNode() const
{
    return m_node.data();
}

void KyPuppeteerElementData::setNode(KyNode* node)
{
    m_node = node;
}

QList<KyPuppeteerLayer*> KyPuppeteerElementData::getLoadedLayers() const
{
    QList<KyPuppeteerLayer*> layers;
    // The list holds guarded pointers, so a layer deleted elsewhere has become null and is passed
    // over here.
    for (const QPointer<KyPuppeteerLayer>& layer : m_loadedLayers) {
        if (layer)
            layers.append(layer.data());
    }
    return layers;
}

void KyPuppeteerElementData::setLoadedLayers(const QList<KyPuppeteerLayer*>& layers)
{
    m_loadedLayers.clear();
    for (KyPuppeteerLayer* layer : layers) {
        // A layer that already has a parent is listed too but keeps its owner; one without a
        // parent is freed with this object.
        if (!layer->parent())
            layer->setParent(this);
        m_loadedLayers.append(layer);
    }
}

QList<KyPuppeteerLayer*> KyPuppeteerElementData::layersToSave() const
{
    // Where a tab group exists it counts as the present state, since tabs may have come or gone
    // after the load; the loaded list may be out of date by then.
    const KyPuppeteerPane* pane = KyPuppeteerPane::find();
    const KyPuppeteerLayerGroup* group = pane ? pane->getLayerGroupByNode(m_node) : nullptr;
    if (!group)
        return getLoadedLayers();
    QList<KyPuppeteerLayer*> layers;
    for (int i = 0; i < group->count(); ++i) {
        if (KyPuppeteerLayer* layer = group->getLayer(i))
            layers << layer;
    }
    return layers;
}

void KyPuppeteerElementData::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyPuppeteerDataNodeSection:
        file->readPointer();
        return;
    case kyPuppeteerDataLayersSection:
        // Reads on until readPointer() returns something other than 0; the body is empty because
        // the layers arrive later through setPointer().
        while (file->readPointer() == 0) {
        }
        return;
    default:
        KyElementData::loadSection(file, sectionId);
    }
}

void KyPuppeteerElementData::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyPuppeteerDataNodeSection:
        m_node = kyPropertyCast<KyNode>(target, "KyNode");
        return;
    case kyPuppeteerDataLayersSection:
        // Held as a child until a tab takes it; one that other data took, or named twice, is left.
        if (auto* layer = kyPropertyCast<KyPuppeteerLayer>(target, "KyPuppeteerLayer"); layer && !layer->parent()) {
            layer->setParent(this);
            m_loadedLayers.append(layer);
        }
        return;
    default:
        KyElementData::setPointer(file, sectionId, pointerId, target);
    }
}

void KyPuppeteerElementData::postLoadFile(const KyInFile* file)
{
    KyElementData::postLoadFile(file);
    if (!m_node)
        return;
    // A pane gives every node it hears of an empty item of its own, also a node that the file
    // being read brings with its saved one; the node then refused the saved one by its name. The
    // saved one takes the empty one's place, or it would belong to nobody and never be freed.
    if (!getOwner()) {
        auto* empty = qobject_cast<KyPuppeteerElementData*>(m_node->findDataItem(objectName()));
        if (empty && empty != this && empty->m_loadedLayers.isEmpty()) {
            m_node->removeDataItem(empty);
            delete empty;
            m_node->addDataItem(this);
        }
    }
    if (KyElementData* spatial = m_node->findDataItem(QStringLiteral("Spatial Data"))) {
        m_node->removeDataItem(spatial);
        delete spatial;
    }
    const KyPuppeteerPane* pane = KyPuppeteerPane::find();
    KyPuppeteerLayerGroup* group = pane ? pane->getLayerGroupByNode(m_node) : nullptr;
    if (!group)
        return;
    // The file's layers replace the present tabs rather than joining them. The loaded list is read
    // after this call, so a layer that it deleted has already dropped out.
    group->deleteAllLayers();
    for (KyPuppeteerLayer* layer : getLoadedLayers()) {
        layer->setParent(group);
        // The view is a widget with a parent of its own, so it does not follow the layer and has
        // to be moved to the group separately.
        if (KyPuppeteerLayerView* view = layer->getView()) {
            view->setParent(group);
            view->move(0, 0);
        }
        group->addLayerTab(layer);
    }
}

void KyPuppeteerElementData::save(KyOutFile* file) const
{
    // Without a node there is nothing to attach the layers to on loading, so neither section is
    // written.
    if (!m_node)
        return;
    file->writePointerSection(kyPuppeteerDataNodeSection, m_node.data(), 0);
    const QList<KyPuppeteerLayer*> layers = layersToSave();
    file->startSection(kyPuppeteerDataLayersSection);
    for (int i = 0; i < layers.size(); ++i)
        file->writePointer(layers.at(i), short(i));
    file->endSection();
}
