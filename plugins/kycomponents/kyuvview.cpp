/*
 * Keeps a UV widget showing the layouts of the current selection. The mode chosen on the tool bar
 * button decides which scene signal is connected, node or material selection. That signal reaches
 * postRefreshEvent, which queues one event; customEvent turns it into refreshUVList, which
 * collects the nodes or materials and hands them to the widget. The flags in Private link these
 * steps: refreshFlag merges requests, and together with loading it holds refreshes back from the
 * start of a scene load to its success or failure.
 */
#include "kyuvview.h"

#include "kyuvwgt.h"

#include "content/kyoutofmemory.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymenubutton.h"
#include "opengl/kyviewtoolbar.h"
#include "render/kymaterial.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>

#include <new>

namespace {

// The view's modes: by node, by material, and none before the mode button first chose one.
constexpr int kyByNode = 0;
constexpr int kyByMaterial = 1;
constexpr int kyNoMode = 2;

} // namespace

struct KyUVView::Private
{
    KyUVWgt* uvWidget = nullptr;
    // Starting outside both real modes lets the first changeViewMode(0) pass the test for an
    // unchanged mode and make its connection.
    int viewMode = kyNoMode;
    // Set while a refresh is pending, and while a scene load blocks refreshing.
    bool refreshFlag = false;
    // While a scene loads: a refresh posted before the load began waits for its end too.
    bool loading = false;
    KyMenuButton* viewModeButton = nullptr;
};

KyUVView::KyUVView() : KyView(QStringLiteral("KyUVView")), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    auto* layout = kyMadeOrThrow(new (std::nothrow) QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(getToolBar(), 0);
    // The button is made before the UV widget, so uvWidget is still null if selecting the first
    // item calls changeViewMode. The view is not visible yet, so no refresh is queued then; the
    // direct call at the constructor's end does the first load.
    createViewModeButton();
    d->uvWidget = kyMadeOrThrow(new (std::nothrow) KyUVWgt(this));
    layout->addWidget(d->uvWidget, 100);
    if (kyScene) {
        connect(kyScene, &KyScene::sceneLoadStarting, this, &KyUVView::blockRefreshEvents);
        connect(kyScene, &KyScene::sceneLoaded, this, &KyUVView::unblockRefreshEvents);
        // A failed load must unblock too, or refreshFlag would stay set and postRefreshEvent would
        // turn every later request away.
        connect(kyScene, &KyScene::sceneLoadFailed, this, &KyUVView::unblockRefreshEvents);
    }
    refreshUVList();
}

// Defined here because the unique_ptr needs the complete Private to delete it.
KyUVView::~KyUVView() = default;

void KyUVView::createViewModeButton()
{
    const QByteArray name = objectName().toLatin1();
    d->viewModeButton = kyMadeOrThrow(new (std::nothrow) KyMenuButton(this, name.constData(), QString()));
    d->viewModeButton->setButtonStyle(KyStyledButton::BtnBevel);
    d->viewModeButton->setFixedSize(110 + KyStyle::metric(KyStyle::ComboBoxArrowExtent, this),
                                    KyStyle::metric(KyStyle::ViewPaletteExtent, this));
    d->viewModeButton->insertItem(tr("View by Node"), -1, 0);
    d->viewModeButton->insertItem(tr("View by Material"), -1, 1);
    connect(d->viewModeButton, &KyMenuButton::menuIndexSelected, this, &KyUVView::changeViewMode);
    d->viewModeButton->selectItemAt(0);
    getToolBar()->addWidget(d->viewModeButton, KyViewToolBar::LeftSide);
}

KyUVWgt* KyUVView::getUVWidget() const
{
    return d->uvWidget;
}

KyMenuButton* KyUVView::getViewModeButton() const
{
    return d->viewModeButton;
}

QString KyUVView::getDescription() const
{
    return tr("UV View");
}

QPixmap KyUVView::getIcon() const
{
    QStyleOption option;
    option.initFrom(this);
    return style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WireframePixmap), &option, this);
}

void KyUVView::changeViewMode(int newMode)
{
    // Mode 2 is turned away like an unknown number, so the view cannot return to having no mode.
    if ((newMode != kyByNode && newMode != kyByMaterial) || newMode == d->viewMode)
        return;
    d->viewMode = newMode;
    if (kyScene) {
        // Dropping both connections first leaves just one selection signal connected, whichever
        // mode came before.
        disconnect(kyScene, &KyScene::nodeSelectionListChanged, this, &KyUVView::postRefreshEvent);
        disconnect(kyScene, &KyScene::materialSelectionChanged, this, &KyUVView::postRefreshEvent);
        if (newMode == kyByNode)
            connect(kyScene, &KyScene::nodeSelectionListChanged, this, &KyUVView::postRefreshEvent);
        else
            connect(kyScene, &KyScene::materialSelectionChanged, this, &KyUVView::postRefreshEvent);
    }
    postRefreshEvent();
}

void KyUVView::postRefreshEvent()
{
    // A request made while hidden is dropped, not saved for later.
    if (!isVisible() || d->refreshFlag)
        return;
    d->refreshFlag = true;
    QCoreApplication::postEvent(this, kyMadeOrThrow(new (std::nothrow) QEvent(QEvent::Type(RefreshEvent))));
}

void KyUVView::customEvent(QEvent* event)
{
    // During a load the scene is half made; the load's end posts the refresh again.
    if (event->type() == QEvent::Type(RefreshEvent) && !d->loading)
        refreshUVList();
}

void KyUVView::blockRefreshEvents()
{
    // refreshFlag stops new requests in postRefreshEvent, while loading makes customEvent ignore
    // an event already in the queue.
    d->refreshFlag = true;
    d->loading = true;
}

void KyUVView::unblockRefreshEvents()
{
    // Both flags are cleared before the request, which would otherwise return at once.
    d->refreshFlag = false;
    d->loading = false;
    postRefreshEvent();
}

void KyUVView::refreshUVList()
{
    if (d->uvWidget && kyScene && d->viewMode == kyByNode) {
        QList<KyNode*> nodes;
        QSet<KyNode*> seen;
        const auto add = [&](KyNode* node) {
            // A bone can arrive twice, by its own selection and through its skeleton: a selected
            // skeleton with bones A and B, followed by B itself, gives the list A, B. The set
            // finds repeats and the list keeps the order of arrival.
            if (node && !seen.contains(node)) {
                seen.insert(node);
                nodes.append(node);
            }
        };
        for (QListIterator<KyNode*> it = kyScene->selectedNodeListIterator(); it.hasNext();) {
            KyNode* node = it.next();
            // A skeleton stands for its bones and is not listed itself.
            if (auto* skeleton = qobject_cast<KySkeleton*>(node)) {
                QList<KyBone*> bones;
                skeleton->getAllBones(bones);
                for (KyBone* bone : std::as_const(bones))
                    add(bone);
            } else {
                add(node);
            }
        }
        d->uvWidget->setUVList(nodes);
    } else if (d->uvWidget && d->viewMode == kyByMaterial) {
        QList<KyMaterial*> materials;
        for (int i = 0; i < KyMaterial::getNumMaterials(); ++i) {
            KyMaterial* material = KyMaterial::getMaterial(i);
            if (material && material->isSelected())
                materials.append(material);
        }
        d->uvWidget->setUVList(materials);
    }
    // Cleared last, so a request made during the refresh posts no second event.
    d->refreshFlag = false;
}
