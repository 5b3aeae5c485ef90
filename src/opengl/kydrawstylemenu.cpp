#include "opengl/kydrawstylemenu.h"

#include "base/kyapp.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyuserdrawstyle.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <new>

namespace {

// The first id of the user draw styles; the ones below stand for the built-in shading modes.
constexpr int kyFirstUserStyleId = 8;

} // namespace

struct KyDrawStyleMenu::Private
{
    QMenu* popup = nullptr;
    QPointer<Ky3DViewport> view3D;
    // Filled once the application has started; a style change before that leaves it empty.
    bool filled = false;
};

KyDrawStyleMenu::KyDrawStyleMenu(QWidget* parent, Ky3DViewport* view, const QString& name)
    : KyDropButton(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setButtonStyle(BtnBevel);
    d->view3D = view;
    d->popup = new QMenu(this);
    connect(this, &QPushButton::clicked, this, &KyDrawStyleMenu::showDrawStyleMenu);
    connect(d->popup, &QMenu::triggered, this, [this](QAction* action) { setShadeStyle(action->data().toInt()); });
    if (kyApp) {
        connect(kyApp, &KyApp::starting, this, &KyDrawStyleMenu::initUserDrawStyles);
        // A menu made after start-up, in a frame a new layout adds, would wait for a start that
        // has passed.
        if (kyApp->isRunning())
            initUserDrawStyles();
    }
    if (view)
        connect(view, &Ky3DViewport::drawStyleChanged, this, &KyDrawStyleMenu::updateDrawStyle);
}

KyDrawStyleMenu::~KyDrawStyleMenu() = default;

QMenu* KyDrawStyleMenu::getPopup() const
{
    return d->popup;
}

void KyDrawStyleMenu::initUserDrawStyles()
{
    d->popup->clear();
    d->filled = true;
    for (int i = 0; i < KyViewportMgr::getNumUserDrawStyles(); ++i) {
        std::unique_ptr<KyUserDrawStyle> style(KyViewportMgr::getUserDrawStyle(i));
        if (!style)
            continue;
        QAction* action = d->popup->addAction(QIcon(style->getPixmap()), style->getDescription());
        action->setData(kyFirstUserStyleId + i);
        action->setEnabled(style->isEnabled());
    }
    updateDrawStyle();
}

void KyDrawStyleMenu::showDrawStyleMenu()
{
    d->popup->popup(mapToGlobal(rect().bottomLeft()));
}

void KyDrawStyleMenu::updateDrawStyle()
{
    const auto* style = d->view3D ? qobject_cast<const KyUserDrawStyle*>(d->view3D->getDrawStyle()) : nullptr;
    if (style)
        setIcon(QIcon(style->getPixmap()));
}

void KyDrawStyleMenu::setShadeStyle(int which)
{
    if (which < kyFirstUserStyleId || !d->view3D)
        return;
    if (KyUserDrawStyle* style = KyViewportMgr::getUserDrawStyle(which - kyFirstUserStyleId))
        d->view3D->setDrawStyle(style);
}

void KyDrawStyleMenu::changeEvent(QEvent* event)
{
    KyDropButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange && d && d->filled)
        initUserDrawStyles();
}
