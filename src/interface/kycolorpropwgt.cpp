/*
 * Arranges label, swatch and map menu by hand, without a Qt layout. Changes of arrangement,
 * indent, label visibility or size all end in layoutRow(), which computes every geometry from the
 * style's metrics. The signals of the children are passed on as the row's own, so blocking the row
 * silences them all for the outside.
 */
#include "interface/kycolorpropwgt.h"

#include "interface/kycolorwgt.h"
#include "interface/kyimagemenu.h"
#include "render/kytexture.h"
#include "interface/kynumericpropertywgt.h"
#include "interface/kypropertywgtlbl.h"
#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <new>

struct KyColorPropWgt::Private
{
    int indent = 0;
    bool labelShown = true;
    KyPropertyWgtLbl* label = nullptr;
    KyColorWgt* swatch = nullptr;
    // Null until setLayout() first asks for a map; later it is only hidden, never deleted here.
    KyImageMenu* mapMenu = nullptr;
    int layout = KyNumericPropertyWgt::ValueOnly;
};

KyColorPropWgt::KyColorPropWgt(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->label = new (std::nothrow) KyPropertyWgtLbl(this);
    // Starts with an invalid colour, which stays until the first setValue().
    d->swatch = new (std::nothrow) KyColorWgt(QColor(), this, "swatch");
    if (!d->label || !d->swatch)
        throw QStringLiteral("Out of Memory");
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    d->swatch->setFixedHeight(h);
    connect(d->swatch, &KyColorWgt::colorChanged, this, &KyColorPropWgt::colorChanged);
    connect(d->swatch, &KyColorWgt::editStart, this, &KyColorPropWgt::editStart);
    connect(d->swatch, &KyColorWgt::editEnd, this, &KyColorPropWgt::editEnd);
    setMinimumSize(3 * h, 2 * h + KyStyle::metric(KyStyle::PropertyControlMargin, this));
    layoutRow();
}

KyColorPropWgt::~KyColorPropWgt() = default;

void KyColorPropWgt::setLayout(int layout)
{
    if (layout == d->layout)
        return;
    if (layout == KyNumericPropertyWgt::ValueOnly) {
        if (d->mapMenu)
            d->mapMenu->hide();
        d->swatch->show();
    } else {
        if (!d->mapMenu) {
            d->mapMenu = new (std::nothrow) KyImageMenu(this, "images");
            if (!d->mapMenu)
                throw QStringLiteral("Out of Memory");
            d->mapMenu->setFixedHeight(KyStyle::metric(KyStyle::PropertyControlHeight, this));
            connect(d->mapMenu, &KyImageMenu::selectionChanged, this, &KyColorPropWgt::mapChanged);
        }
        d->mapMenu->show();
        d->swatch->setVisible(layout != KyNumericPropertyWgt::MapOnly);
    }
    // Stored only after the menu exists, so a failed allocation leaves the former arrangement on
    // record.
    d->layout = layout;
    layoutRow();
}

int KyColorPropWgt::getLayout() const
{
    return d->layout;
}

void KyColorPropWgt::setMap(const KyTexture* map, bool indeterminate)
{
    if (!d->mapMenu)
        return;
    // Selecting an image would otherwise come out as mapChanged(), as if the user had picked it.
    const QSignalBlocker blocker(d->mapMenu);
    indeterminate ? d->mapMenu->setIndeterminate() : d->mapMenu->selectImage(map);
}

void KyColorPropWgt::setIndent(int indent)
{
    if (indent == d->indent)
        return;
    d->indent = indent;
    layoutRow();
}

void KyColorPropWgt::showLabel(bool onOff)
{
    if (onOff == d->labelShown)
        return;
    d->labelShown = onOff;
    d->label->setVisible(onOff);
    layoutRow();
}

KyPropertyWgtLbl* KyColorPropWgt::getLabel() const
{
    return d->label;
}

KyColorWgt* KyColorPropWgt::getSwatch() const
{
    return d->swatch;
}

KyImageMenu* KyColorPropWgt::getMapMenu() const
{
    return d->mapMenu;
}

// Spans the swatch row and the map row at the right edge. With width 200, control height 20,
// margin 4, tie extent 10 and a label, it starts at x 189, y 24 and is 44 high, down to the end of
// the map row at 68.
QRect KyColorPropWgt::getTieRect() const
{
    if (d->layout != KyNumericPropertyWgt::ValueAndMap)
        return QRect();
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    const int m = KyStyle::metric(KyStyle::PropertyControlMargin, this);
    const int t = KyStyle::metric(KyStyle::PropertyTieExtent, this);
    const int top = d->labelShown ? h + m : 0;
    return QRect(width() - 1 - t, top, t, 2 * h + m);
}

void KyColorPropWgt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void KyColorPropWgt::paintEvent(QPaintEvent*)
{
    if (d->layout != KyNumericPropertyWgt::ValueAndMap)
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.rect = getTieRect();
    option.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyTieIndicator), &option, &painter, this);
}

// The minimum height follows from the label and the arrangement, not from the current size, so
// calling this from resizeEvent() settles instead of growing the row again and again.
void KyColorPropWgt::layoutRow()
{
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    const int m = KyStyle::metric(KyStyle::PropertyControlMargin, this);
    const int t = KyStyle::metric(KyStyle::PropertyTieExtent, this);
    const int x = d->indent;
    int w = width() - d->indent;
    int y = 0;
    int minHeight = h;
    if (d->labelShown) {
        // The label takes the width before the tie or the map button is subtracted, so it runs
        // above them.
        d->label->setGeometry(x, y, w, h);
        y += h + m;
        minHeight = 2 * h + m;
    }
    if (d->layout == KyNumericPropertyWgt::ValueAndMap) {
        w -= t;
        minHeight += h + m;
    } else if (d->layout == KyNumericPropertyWgt::ValueAndMapButton) {
        // Leaves a square button and a margin: at width 200, height 20, margin 4 and no indent the
        // swatch is 176 wide and the button starts at 180.
        w -= h + m;
    }
    setMinimumSize(3 * h, minHeight);
    d->swatch->setGeometry(x, y, w, h);
    if (!d->mapMenu)
        return;
    // The map menu is not indented.
    switch (d->layout) {
    case KyNumericPropertyWgt::ValueAndMapButton:
        d->mapMenu->setMinimized(true);
        d->mapMenu->setGeometry(width() - h, y, h, h);
        break;
    case KyNumericPropertyWgt::ValueAndMap:
        d->mapMenu->setMinimized(false);
        d->mapMenu->setGeometry(0, y + h + m, width() - t, h);
        break;
    case KyNumericPropertyWgt::MapOnly:
        d->mapMenu->setMinimized(false);
        // Takes the line of the swatch, which setLayout() has hidden but which still gets its
        // geometry above.
        d->mapMenu->setGeometry(0, y, width(), h);
        break;
    default:
        break;
    }
}
