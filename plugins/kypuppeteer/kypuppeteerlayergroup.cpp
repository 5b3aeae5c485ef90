/*
 * Keeps the layers of one node as the pages of a tab widget. The page is the layer's view, so a
 * layer is reached from its tab through the view, and there is no separate list to keep in step. A
 * new layer gets its node before its view becomes the current tab. Deletions end in removeLayer(),
 * which destroys view and layer together.
 */
#include "kypuppeteerlayergroup.h"

#include "kypuppeteerlayer.h"
#include "kypuppeteerlayerview.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"

KyPuppeteerLayerGroup::KyPuppeteerLayerGroup(KyPuppeteerPane* pane, KyNode* node, QWidget* parent, const char* name)
    : QTabWidget(parent)
    , m_pane(pane)
    , m_node(node)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    addLayer(makeLayerTitle());
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(this);
}

KyPuppeteerLayerGroup::~KyPuppeteerLayerGroup()
{
    deleteAllLayers();
}

KyPuppeteerLayer* KyPuppeteerLayerGroup::getLayer(int index) const
{
    const auto* view = qobject_cast<KyPuppeteerLayerView*>(widget(index));
    return view ? view->getLayer() : nullptr;
}

KyPuppeteerLayer* KyPuppeteerLayerGroup::getCurrentLayer() const
{
    return getLayer(currentIndex());
}

KyPuppeteerLayer* KyPuppeteerLayerGroup::addLayer(const QString& title)
{
    auto* layer = new KyPuppeteerLayer(m_pane, this, title.isEmpty() ? makeLayerTitle() : title, "Layer");
    layer->setNode(m_node);
    addLayerTab(layer);
    return layer;
}

void KyPuppeteerLayerGroup::addLayerTab(KyPuppeteerLayer* layer)
{
    if (!layer || !layer->getView())
        return;
    addTab(layer->getView(), layer->getTitle());
    setCurrentWidget(layer->getView());
}

// removeTab() takes the page out without deleting it, so both objects are deleted here. The view
// goes first, while the layer can still be asked for it; the layer holds it in a QPointer, which
// then turns null.
void KyPuppeteerLayerGroup::removeLayer(KyPuppeteerLayer* layer)
{
    if (!layer || !layer->getView())
        return;
    const int index = indexOf(layer->getView());
    if (index >= 0)
        removeTab(index);
    delete layer->getView();
    delete layer;
}

void KyPuppeteerLayerGroup::deleteCurrentLayer()
{
    if (count() > 0)
        removeLayer(getCurrentLayer());
}

void KyPuppeteerLayerGroup::deleteAllLayers()
{
    while (count() > 0) {
        KyPuppeteerLayer* layer = getLayer(0);
        // A page that is no layer view is only taken out; without this the count would never reach
        // zero.
        if (!layer) {
            removeTab(0);
            continue;
        }
        removeLayer(layer);
    }
}

void KyPuppeteerLayerGroup::deleteEmptyDefaultLayer()
{
    if (count() != 1 || tabText(0) != QLatin1String("Layer 1"))
        return;
    KyPuppeteerLayer* layer = getLayer(0);
    if (layer && layer->getNumPoses() == 0)
        removeLayer(layer);
}

void KyPuppeteerLayerGroup::renameCurrentLayer(const QString& title)
{
    if (count() == 0)
        return;
    setTabText(currentIndex(), title);
    if (KyPuppeteerLayer* layer = getCurrentLayer())
        layer->setTitle(title);
}

// Compares tab texts, not layer titles: with "Layer 1" and "Layer 3" open, the result is "Layer
// 2".
QString KyPuppeteerLayerGroup::makeLayerTitle() const
{
    for (int n = 1;; ++n) {
        const QString title = QStringLiteral("Layer %1").arg(n);
        bool taken = false;
        for (int i = 0; i < count() && !taken; ++i)
            taken = tabText(i) == title;
        if (!taken)
            return title;
    }
}
