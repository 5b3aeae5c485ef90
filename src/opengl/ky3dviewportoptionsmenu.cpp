/*
 * Builds a popup of view options and applies each choice straight to the view. The view holds the
 * real state: the check marks are read from it whenever the popup is about to show, and the
 * toggles invert what the view reports rather than what the action shows. The ids stored in the
 * actions link the constructor's table to that refresh. The view is held weakly, so the slots do
 * nothing once it is gone.
 */
#include "opengl/ky3dviewportoptionsmenu.h"

#include "base/kyundostack.h"
#include "opengl/ky3dviewport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QMenu>

#include <new>

namespace {

enum KyOptionId { DockId = 1, BackgroundId = 2, FloorId = 3, AxesId = 4, AspectId = 7 };

} // namespace

struct Ky3DViewportOptionsMenu::Private
{
    QMenu* popup = nullptr;
    QPointer<Ky3DViewport> view3D;

    // Ids start at 1 because an action without data reads as 0 and so cannot match one. An unknown
    // id gives null.
    QAction* item(int id) const
    {
        for (QAction* action : popup->actions())
            if (action->data().toInt() == id)
                return action;
        return nullptr;
    }
};

Ky3DViewportOptionsMenu::Ky3DViewportOptionsMenu(QWidget* parent, Ky3DViewport* view, const char* name)
    : KyOptionsBtn(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setButtonStyle(BtnBevel);
    d->view3D = view;
    d->popup = new QMenu(this);
    struct Item
    {
        int id;
        QString text;
        void (Ky3DViewportOptionsMenu::*slot)();
        bool checkable;
    };
    const Item items[] = {
        {DockId, tr("Dock Toolbar"), &Ky3DViewportOptionsMenu::toggleDockToolBar, true},
        {BackgroundId, tr("Background\nColor..."), &Ky3DViewportOptionsMenu::changeBackgroundColor, false},
        {FloorId, tr("Show\nFloor"), &Ky3DViewportOptionsMenu::toggleFloor, true},
        {AxesId, tr("Show\nCenter\nAxes"), &Ky3DViewportOptionsMenu::toggleAxes, true},
        {AspectId, tr("Show\nAspect\nFrame"), &Ky3DViewportOptionsMenu::toggleAspectFrame, true},
    };
    for (const Item& item : items) {
        QAction* action = d->popup->addAction(item.text, this, item.slot);
        action->setData(item.id);
        action->setCheckable(item.checkable);
    }
    connect(d->popup, &QMenu::aboutToShow, this, &Ky3DViewportOptionsMenu::refreshOptionsMenu);
    setMenu(d->popup);
}

Ky3DViewportOptionsMenu::~Ky3DViewportOptionsMenu() = default;

void Ky3DViewportOptionsMenu::refreshOptionsMenu()
{
    Ky3DViewport* view = d->view3D;
    if (!view)
        return;
    // setChecked() does not emit triggered(), the signal the slots are connected to, so refreshing
    // the marks does not toggle the view. The ids used here must be present in the constructor's
    // table.
    d->item(DockId)->setChecked(view->isToolBarDocked());
    d->item(FloorId)->setChecked(view->getFloorStyle() != Ky3DViewport::NO_FLOOR);
    d->item(AxesId)->setChecked(view->getAxesOn());
    d->item(AspectId)->setChecked(view->getAspectOn());
}

void Ky3DViewportOptionsMenu::toggleAspectFrame()
{
    if (d->view3D)
        d->view3D->setAspectOn(!d->view3D->getAspectOn());
}

void Ky3DViewportOptionsMenu::toggleDockToolBar()
{
    if (d->view3D)
        d->view3D->dockToolBar(!d->view3D->isToolBarDocked());
}

void Ky3DViewportOptionsMenu::changeBackgroundColor()
{
    if (!d->view3D)
        return;
    // Cancelling the dialog returns an invalid color, which leaves the background as it was.
    const QColor color = QColorDialog::getColor(d->view3D->getBackground(), this);
    // The view may have gone while the dialog was open.
    if (!color.isValid() || !d->view3D)
        return;
    // The hold has to open before the color is set and be accepted after it, so that the change
    // falls inside the named undo step. Without an undo stack the color is still set.
    if (kyUndoStack)
        kyUndoStack->beginHold();
    d->view3D->setBackground(color);
    if (kyUndoStack)
        kyUndoStack->accept(tr("Viewport Background Color"));
}

// Any floor style other than NO_FLOOR counts as on and is switched off. Switching on again gives
// WIRE_FLOOR, whatever style was there before.
void Ky3DViewportOptionsMenu::toggleFloor()
{
    if (d->view3D)
        d->view3D->setFloorStyle(d->view3D->getFloorStyle() == Ky3DViewport::NO_FLOOR ? Ky3DViewport::WIRE_FLOOR
                                                                                     : Ky3DViewport::NO_FLOOR);
}

void Ky3DViewportOptionsMenu::toggleAxes()
{
    if (d->view3D)
        d->view3D->setAxesOn(!d->view3D->getAxesOn());
}
