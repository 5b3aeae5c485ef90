/*
 * Picks the material under the mouse, highlights it while hovering and selects it on a press or
 * from the context menu. Hovering goes through setHighlightMaterial(), which keeps one highlighted
 * material at a time and watches for its destruction. The selection itself is held by the
 * materials, so clearing or matching walks the nodes of the scene. contextMenu() stores the picked
 * material and the item ids that menuSelection() compares later.
 */
#include "opengl/kymaterialpicktool.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymenu.h"
#include "opengl/ky3dviewport.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>

#include <new>

struct KyMaterialPickTool::Private
{
    // Followed through destroyed(): it never outlives the material. The object pointer tells the
    // signal's sender apart once the material's own part is gone.
    KyMaterial* highlighted = nullptr;
    const QObject* highlightedObject = nullptr;
    // Becomes null by itself if the material is destroyed between opening the menu and choosing an
    // item.
    QPointer<KyMaterial> clicked;
    // An id of 0 means that the item was not added to the current menu.
    int selectThisId = 0;
    int byColorId = 0;
    int byTextureId = 0;
    int clearId = 0;
};

KyMaterialPickTool::KyMaterialPickTool()
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setName("Surface Selection");
}

KyMaterialPickTool::~KyMaterialPickTool()
{
    // Takes the highlight off the material, which can outlive the tool.
    setHighlightMaterial(nullptr, nullptr);
}

KyMaterial* KyMaterialPickTool::getHighlightMaterial() const
{
    return d->highlighted;
}

void KyMaterialPickTool::setHighlightMaterial(KyMaterial* material, Ky3DViewport* view)
{
    // Mouse moves within one material end here, so the highlight and the tool tip are not set
    // again for each move.
    if (material == d->highlighted)
        return;
    if (KyMaterial* old = d->highlighted) {
        // Disconnecting first leaves one connection at most, to the material highlighted now.
        disconnect(old, &QObject::destroyed, this, &KyMaterialPickTool::clearHighlighting);
        old->stopDrawHighlight();
    }
    d->highlighted = material;
    d->highlightedObject = material;
    if (material) {
        connect(material, &QObject::destroyed, this, &KyMaterialPickTool::clearHighlighting);
        material->drawHighlighted(QColor(255, 255, 0));
        if (view)
            view->setToolTipText(material->getLabel());
    } else if (view) {
        view->setToolTipText(QString());
    }
}

void KyMaterialPickTool::clearHighlighting()
{
    // From destroyed(), the material is no longer one to tell anything.
    if (d->highlighted && sender() && sender() == d->highlightedObject) {
        d->highlighted = nullptr;
        d->highlightedObject = nullptr;
        return;
    }
    setHighlightMaterial(nullptr, nullptr);
}

void KyMaterialPickTool::deactivate()
{
    clearHighlighting();
    KyViewTool::deactivate();
}

bool KyMaterialPickTool::mousePress(Ky3DViewport* view, QMouseEvent* event)
{
    if (event->button() == Qt::RightButton || !view)
        return false;
    // Deselecting comes before the pick, so a plain press on empty space clears the selection,
    // while one with Control held adds to it.
    if (!(event->modifiers() & Qt::ControlModifier))
        selectAllMaterials(false, nullptr, false);
    if (KyMaterial* material = view->pickOnMaterial(event->position().toPoint()))
        material->select(true);
    return false;
}

void KyMaterialPickTool::mouseOver(Ky3DViewport* view, QMouseEvent* event)
{
    if (!view)
        return;
    setHighlightMaterial(view->pickOnMaterial(event->position().toPoint()), view);
    if (d->highlighted)
        emit drawnDataChanged();
}

void KyMaterialPickTool::mouseLeave(Ky3DViewport*, QEvent*)
{
    clearHighlighting();
    emit drawnDataChanged();
}

void KyMaterialPickTool::draw(const KyDrawStyle&, Ky3DViewport*) const {}

QString KyMaterialPickTool::whatsThisText() const
{
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    return help ? help->getHelpString(QStringLiteral("MaterialPickTool")) : QString();
}

void KyMaterialPickTool::contextMenu(Ky3DViewport* view, KyMenu* menu, const QPoint& position)
{
    if (!menu)
        return;
    KyMaterial* material = view ? view->pickOnMaterial(position) : nullptr;
    d->clicked = material;
    // Ids from an earlier menu must not match an item of this one.
    d->selectThisId = d->byColorId = d->byTextureId = 0;
    if (material) {
        d->selectThisId = menu->addItem(tr("Select this Surface"));
        d->byColorId = menu->addItem(tr("Select all Surfaces with this Diffuse Color"));
        if (material->getColorMap())
            d->byTextureId = menu->addItem(tr("Select all Surfaces using this Texture Map"));
    }
    d->clearId = menu->addItem(tr("Clear Surface Selection"));
    connect(menu, &KyMenu::activated, this, &KyMaterialPickTool::menuSelection);
}

void KyMaterialPickTool::menuSelection(int id)
{
    // Items that were not added have id 0, so this test also keeps them from matching below.
    if (id <= 0)
        return;
    if (id == d->clearId)
        d->clicked = nullptr;
    else if (id != d->selectThisId && id != d->byColorId && id != d->byTextureId)
        return;
    // Every accepted choice starts from an empty selection; clearing ends there, because the
    // clicked material is null by then.
    selectAllMaterials(false, nullptr, false);
    KyMaterial* material = d->clicked;
    if (!material)
        return;
    material->select(true);
    // The walk visits the clicked material too and selects it again, as it matches itself.
    if (id == d->byColorId || id == d->byTextureId)
        selectAllMaterials(true, material, id == d->byTextureId);
}

void KyMaterialPickTool::selectAllMaterials(bool on, const KyMaterial* reference, bool byTextureMap)
{
    if (!kyScene)
        return;
    // Colour and file name are read once, before the walk compares each material with them.
    const KyTexture* referenceMap = reference ? reference->getColorMap() : nullptr;
    const QString referenceFile = referenceMap ? referenceMap->getFilename() : QString();
    const QColor referenceColor = reference ? reference->getDiffuseColor() : QColor();
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext()) {
        const KyObject* object = nodes.next()->getObject();
        const KyShape* shape = object ? object->getCurrentShape() : nullptr;
        if (!shape)
            continue;
        for (int i = 0; i < shape->getNumMaterials(); ++i) {
            KyMaterial* material = shape->getMaterial(i);
            if (!material)
                continue;
            bool value = on;
            if (reference && !byTextureMap) {
                // With on true, a match is selected and any other material deselected; with on
                // false the two are swapped.
                value = material->getDiffuseColor() == referenceColor ? on : !on;
            } else if (reference) {
                const KyTexture* map = material->getColorMap();
                // Maps are compared by file name, so two texture objects that use one file match;
                // a material without a map never does.
                value = map && map->getFilename() == referenceFile ? on : !on;
            }
            material->select(value);
        }
    }
}
