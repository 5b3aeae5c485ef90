/*
 * Creates the three menu widgets of a 3D view's horizontal bar and gives them fixed sizes from the
 * current style. The constructor makes, sizes and adds them; later size passes arrive through the
 * virtual applySizes, which works on the same stored list. Widths are matched to menus by
 * position, so the order in makeMenus and the width table must change together.
 */
#include "opengl/ky3dviewportviewbar.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "opengl/ky3dviewportoptionsmenu.h"
#include "opengl/kydrawstylemenu.h"
#include "opengl/kyviewcameramenu.h"
#include "style/kystyle.h"

#include <new>

struct Ky3DViewportViewBar::Private
{
    QList<QWidget*> menus;
};

Ky3DViewportViewBar::Ky3DViewportViewBar(Ky3DViewport* view)
    : Ky3DViewportToolBar(view, false, "Ky3DViewportViewBar")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->menus = makeMenus(this, view);
    // Needs the filled list; a call from the base constructor could not reach this override.
    applySizes();
    for (QWidget* menu : std::as_const(d->menus))
        addWidget(menu);
}

Ky3DViewportViewBar::~Ky3DViewportViewBar() = default;

QList<QWidget*> Ky3DViewportViewBar::makeMenus(QWidget* parent, Ky3DViewport* view)
{
    QList<QWidget*> menus;
    menus << new KyViewCameraMenu(parent, view, QStringLiteral("SelectView"))
          << new KyDrawStyleMenu(parent, view, QStringLiteral("DrawStyleOptions"))
          << new Ky3DViewportOptionsMenu(parent, view, "ViewportOptions");
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* menu : std::as_const(menus))
            help->setOnlineHelp(menu);
    }
    return menus;
}

void Ky3DViewportViewBar::applySizes(const QList<QWidget*>& menus, const QWidget* widget)
{
    const int h = KyStyle::metric(KyStyle::ViewPaletteExtent, widget);
    const int w = KyStyle::metric(KyStyle::ComboBoxArrowExtent, widget);
    // With an arrow extent of 16 and a palette extent of 20 the menus become 126 × 20, 56 × 20 and
    // 20 × 20.
    const int widths[] = {w + 110, w + 40, h};
    for (int i = 0; i < menus.size() && i < 3; ++i)
        menus.at(i)->setFixedSize(widths[i], h);
}

void Ky3DViewportViewBar::applySizes()
{
    Ky3DViewportToolBar::applySizes();
    applySizes(d->menus, this);
}
