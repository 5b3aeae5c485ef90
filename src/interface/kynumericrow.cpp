#include "interface/kynumericrow.h"

#include "interface/kyimagemenu.h"
#include "interface/kynumericpropertywgt.h"
#include "interface/kyslider.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>

#include <new>

struct KyNumericRow::Private
{
    KySlider* slider = nullptr;
    std::function<void(KyImageMenu*)> menuMade;
    QPointer<KyImageMenu> menu;
    int layout = KyNumericPropertyWgt::ValueOnly;
    int indent = 0;

    int a() const { return KyStyle::metric(KyStyle::PropertyControlHeight, slider); }
    int b() const { return KyStyle::metric(KyStyle::PropertyControlMargin, slider); }
    int c() const { return KyStyle::metric(KyStyle::PropertyTieExtent, slider); }
    int t() const { return KyStyle::metric(KyStyle::SliderTextAreaExtent, slider); }
    int e() const { return KyStyle::metric(KyStyle::SliderEditAreaExtent, slider); }
    bool label() const { return slider->showingLabel(); }
};

KyNumericRow::KyNumericRow(KySlider* slider, std::function<void(KyImageMenu*)> menuMade)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->slider = slider;
    d->menuMade = std::move(menuMade);
}

KyNumericRow::~KyNumericRow() = default;

int KyNumericRow::getLayout() const
{
    return d->layout;
}

bool KyNumericRow::setLayout(int layout)
{
    if (layout == d->layout)
        return false;
    d->layout = layout;
    if (layout != KyNumericPropertyWgt::ValueOnly) {
        if (!d->menu)
            addImageMenu();
        placeMapMenu();
        d->menu->show();
    } else if (d->menu) {
        d->menu->hide();
    }
    return true;
}

int KyNumericRow::getIndent() const
{
    return d->indent;
}

bool KyNumericRow::setIndent(int indent)
{
    if (indent == d->indent)
        return false;
    d->indent = indent;
    return true;
}

QSize KyNumericRow::minSize() const
{
    const int a = d->a();
    int h = a;
    if (d->label())
        h += d->b() + a;
    if (d->layout == KyNumericPropertyWgt::ValueAndMap)
        h += d->b() + a;
    return QSize(3 * a, h);
}

QRect KyNumericRow::labelRect() const
{
    const int w = d->slider->width();
    return QRect(d->indent, 0, w - d->indent - d->t(), d->a());
}

QRect KyNumericRow::barRect() const
{
    const int a = d->a();
    const int b = d->b();
    if (d->layout == KyNumericPropertyWgt::MapOnly)
        return QRect(d->indent, 0, 0, a);
    int width = d->slider->width() - d->indent;
    int top = 0;
    if (d->label())
        top = a + b;
    else
        width -= d->t() + b;
    if (d->layout == KyNumericPropertyWgt::ValueAndMapButton)
        width -= a + b;
    else if (d->layout == KyNumericPropertyWgt::ValueAndMap)
        width -= d->c();
    return QRect(d->indent, top, width, a);
}

QRect KyNumericRow::valueRect(int w) const
{
    const int x2 = d->slider->width() - 1;
    if (d->layout == KyNumericPropertyWgt::MapOnly)
        return QRect(x2 - w, 0, 0, 0);
    int left = x2 - w;
    if (!d->label()) {
        if (d->layout == KyNumericPropertyWgt::ValueAndMapButton)
            left -= d->a() + d->b();
        else if (d->layout == KyNumericPropertyWgt::ValueAndMap)
            left -= d->c();
    }
    return QRect(left, 0, w, d->a());
}

QRect KyNumericRow::textRect() const
{
    return valueRect(d->t());
}

QRect KyNumericRow::editRect() const
{
    return valueRect(d->e());
}

QRect KyNumericRow::tieRect() const
{
    if (d->layout != KyNumericPropertyWgt::ValueAndMap)
        return QRect();
    const int a = d->a();
    const int b = d->b();
    const int c = d->c();
    return QRect(d->slider->width() - 1 - c, d->label() ? a + b : 0, c, b + 2 * a);
}

void KyNumericRow::addImageMenu()
{
    if (d->menu) {
        qWarning("Image Menu already exists in KyNumericPropertyWgt::addImageMenu()");
        return;
    }
    d->menu = new (std::nothrow) KyImageMenu(d->slider, "images");
    if (!d->menu)
        throw QStringLiteral("Out of Memory");
    d->menu->setFixedHeight(d->a());
    if (d->menuMade)
        d->menuMade(d->menu);
}

KyImageMenu* KyNumericRow::getImageMenu() const
{
    return d->menu;
}

void KyNumericRow::placeMapMenu()
{
    if (!d->menu)
        return;
    const int a = d->a();
    const int b = d->b();
    const int x2 = d->slider->width() - 1;
    QRect place(d->indent, 0, d->slider->width() - d->indent, a);
    bool minimised = false;
    if (d->layout == KyNumericPropertyWgt::ValueAndMapButton) {
        place.setLeft(x2 - a);
        place.setWidth(a);
        minimised = true;
    } else if (d->layout == KyNumericPropertyWgt::ValueAndMap) {
        place.moveTop(b + a);
        place.setWidth(d->slider->width() - d->indent - d->c());
    }
    if (d->label())
        place.translate(0, b + a);
    d->menu->setMinimized(minimised);
    d->menu->setGeometry(place);
}

void KyNumericRow::setMap(const KyTexture* map, bool indeterminate)
{
    if (!d->menu)
        return;
    const QSignalBlocker blocker(d->menu.data());
    if (indeterminate)
        d->menu->setIndeterminate();
    else
        d->menu->selectImage(map);
}
