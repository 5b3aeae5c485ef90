/*
 * Offers the manager's cameras and the registered alternative views in a popup, and puts the
 * chosen one into the frame of a 3D view. setViewport() ties the button to a view, its frame and
 * their manager; until then the popup stays empty. Signals from these three keep the entries, the
 * check mark and the text current, while a choice goes the other way, through changeCamera(). Both
 * directions rest on one numbering: ids below the manager's camera count are cameras, and those
 * from the count on are alternative views.
 */
#include "opengl/kyviewcameramenu.h"

#include "base/kyapp.h"
#include "elements/kycamera.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyview.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

struct KyViewCameraMenu::Private
{
    QMenu* popup = nullptr;
    // Both pointers clear themselves when their object is destroyed, so each use tests them again.
    QPointer<Ky3DViewport> view3D;
    QPointer<KyViewportMgr> manager;
    // Only updateCameraList() heeds this; the text and the check mark still follow the view while
    // it is set.
    bool updatesBlocked = false;
    // The class of the views that each view entry shows, by the entry's place among them.
    QList<QByteArray> viewClasses;

    KyViewport* frame() const { return view3D ? view3D->getViewport() : nullptr; }
};

KyViewCameraMenu::KyViewCameraMenu(QWidget* parent, const QString& name)
    : KyDropButton(parent, name), d(std::make_unique<Private>())
{
    setButtonStyle(BtnBevel);
    d->popup = new QMenu(this);
    connect(this, &QPushButton::clicked, this, &KyViewCameraMenu::showCameraMenu);
    connect(d->popup, &QMenu::triggered, this, [this](QAction* action) { changeCamera(action->data().toInt()); });
    if (kyScene) {
        connect(kyScene, &KyScene::lightAdded, this, &KyViewCameraMenu::addLight);
        connect(kyScene, &KyScene::cameraAdded, this, &KyViewCameraMenu::addCamera);
    }
    if (kyApp)
        connect(kyApp, &KyApp::closing, this, &KyViewCameraMenu::blockUpdates);
}

KyViewCameraMenu::KyViewCameraMenu(QWidget* parent, Ky3DViewport* view, const QString& name)
    : KyViewCameraMenu(parent, name)
{
    setViewport(view);
}

KyViewCameraMenu::~KyViewCameraMenu() = default;

QMenu* KyViewCameraMenu::getPopup() const
{
    return d->popup;
}

// Disconnecting drops every connection from the three senders to this button, so it must run while
// the fields still name the old view and manager. Connecting needs a view; the frame and the
// manager may be missing.
void KyViewCameraMenu::connectView(bool onOff)
{
    KyViewport* frame = d->frame();
    if (!onOff) {
        if (d->view3D)
            disconnect(d->view3D, nullptr, this, nullptr);
        if (frame)
            disconnect(frame, nullptr, this, nullptr);
        if (d->manager)
            disconnect(d->manager, nullptr, this, nullptr);
        return;
    }
    connect(d->view3D, &Ky3DViewport::activeCameraChanged, this, &KyViewCameraMenu::updateCamera);
    if (frame)
        connect(frame, &KyViewport::viewChanged, this, &KyViewCameraMenu::updateView);
    if (d->manager)
        connect(d->manager, &KyViewportMgr::viewportCameraListChanged, this, &KyViewCameraMenu::updateCameraList);
}

void KyViewCameraMenu::setViewport(Ky3DViewport* view)
{
    if (!view || view == d->view3D)
        return;
    // The old links are cut before the fields change, since connectView() finds its senders
    // through them.
    connectView(false);
    d->view3D = view;
    KyViewport* frame = d->frame();
    d->manager = frame ? frame->getManager() : nullptr;
    connectView(true);
    updateCameraList();
    updateView(frame ? frame->getView() : nullptr);
}

void KyViewCameraMenu::showCameraMenu()
{
    d->popup->popup(mapToGlobal(rect().bottomLeft()));
}

void KyViewCameraMenu::updateCameraList()
{
    if (!d->view3D || !d->manager || d->updatesBlocked)
        return;
    // Clearing deletes the old actions, so no pointer to an entry may be kept across a rebuild.
    d->popup->clear();
    // The list holds the view cameras, then the scene's cameras, then the lights, so an entry's
    // place in it is its id; the groups are kept apart by separators.
    QList<QPair<KyCamera*, int>> groups[3];
    int id = 0;
    QListIterator<KyCamera*> cameras = d->manager->getViewportCameras();
    while (cameras.hasNext()) {
        KyCamera* camera = cameras.next();
        const int group = camera->isViewCamera() ? 0 : camera->inherits("KyLight") ? 2 : 1;
        // The id is taken before the sorting into groups and so stays the camera's index in the
        // manager's list. With seven view cameras, two scene cameras and one light, the ids are 0
        // to 6, 7 and 8, and 9; the first alternative view gets 10.
        groups[group].append(qMakePair(camera, id++));
        // Cameras and lights the scene had before this menu was made announce no addition to it,
        // yet their renaming must reach it too.
        if (group > 0)
            addCamera(camera);
    }
    for (int group = 0; group < 3; ++group) {
        if (groups[group].isEmpty())
            continue;
        if (group > 0)
            d->popup->addSeparator();
        for (const QPair<KyCamera*, int>& entry : std::as_const(groups[group])) {
            QAction* action = d->popup->addAction(QIcon(entry.first->getIcon()), entry.first->getLabel());
            action->setData(entry.second);
            action->setCheckable(true);
        }
    }
    d->viewClasses.clear();
    if (KyViewportMgr::getNumViews() > 0) {
        d->popup->addSeparator();
        for (int i = 0; i < KyViewportMgr::getNumViews(); ++i) {
            // An instance is made just to read its icon, description and class, and is deleted at
            // the end of the round. A view that can't be made gets no entry but keeps an empty
            // place in viewClasses, so the later ids still match their factories.
            std::unique_ptr<KyView> view(KyViewportMgr::getView(i));
            d->viewClasses.append(view ? QByteArray(view->metaObject()->className()) : QByteArray());
            if (!view)
                continue;
            QAction* action = d->popup->addAction(QIcon(view->getIcon()), view->getDescription());
            action->setData(id + i);
            action->setCheckable(true);
        }
    }
    updateCamera(d->view3D->getCamera());
}

void KyViewCameraMenu::markCurrent()
{
    KyViewport* frame = d->frame();
    const KyView* shown = frame ? frame->getView() : nullptr;
    const KyCamera* camera = d->view3D ? d->view3D->getCamera() : nullptr;
    const int count = d->manager ? d->manager->getNumViewportCameras() : 0;
    for (QAction* action : d->popup->actions()) {
        if (action->isSeparator())
            continue;
        const int which = action->data().toInt();
        bool current = false;
        // A camera entry is checked only while no alternative view covers the 3D view. Alternative
        // views are compared by class name, because the instance shown is never the one the entry
        // was made from.
        if (which < count)
            current = !shown && camera && d->manager->getViewportCamera(which) == camera;
        else if (shown)
            current = d->viewClasses.value(which - count) == shown->metaObject()->className();
        action->setChecked(current);
    }
}

void KyViewCameraMenu::updateCamera(KyCamera* camera)
{
    markCurrent();
    KyViewport* frame = d->frame();
    // An alternative view keeps its description on the button even when the camera behind it
    // changes.
    if (frame && frame->getView())
        return;
    setText(camera ? camera->getLabel() : QString());
}

void KyViewCameraMenu::updateView(KyView* view)
{
    markCurrent();
    if (!view) {
        updateCamera(d->view3D ? d->view3D->getCamera() : nullptr);
        return;
    }
    setText(view->getDescription());
}

void KyViewCameraMenu::addLight(KyLight* light)
{
    if (light)
        connect(light, &KyElement::labelChanged, this, &KyViewCameraMenu::updateCameraList, Qt::UniqueConnection);
}

void KyViewCameraMenu::addCamera(KyCamera* camera)
{
    // updateCameraList() comes here again at every rebuild; the unique connection keeps one rename
    // from starting several rebuilds.
    if (camera)
        connect(camera, &KyElement::labelChanged, this, &KyViewCameraMenu::updateCameraList, Qt::UniqueConnection);
}

void KyViewCameraMenu::changeCamera(int which)
{
    if (!d->view3D || !d->manager)
        return;
    KyViewport* frame = d->frame();
    const int count = d->manager->getNumViewportCameras();
    if (which < count) {
        // The alternative view is closed before the camera is set, as updateCamera() leaves the
        // text alone while such a view is shown.
        KyCamera* camera = d->manager->getViewportCamera(which);
        if (frame)
            frame->setView(nullptr);
        if (camera)
            d->view3D->setCamera(camera);
        return;
    }
    // The view is a new instance that belongs to the caller. The frame takes it over; without a
    // frame it must be deleted here. With ten cameras, id 11 asks for view 1.
    if (KyView* view = KyViewportMgr::getView(which - count)) {
        if (frame)
            frame->setView(view);
        else
            delete view;
    }
}

void KyViewCameraMenu::blockUpdates()
{
    d->updatesBlocked = true;
}

void KyViewCameraMenu::unblockUpdates()
{
    d->updatesBlocked = false;
    updateCameraList();
}

void KyViewCameraMenu::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange && d)
        updateCameraList();
    KyDropButton::changeEvent(event);
}
