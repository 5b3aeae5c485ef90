#include "interface/kydockarea.h"

struct KyDockArea::Private
{
    KyLocation location = KyTop;
};

KyDockArea::KyDockArea(QWidget* parent, KyLocation location)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->location = location;
    static const char* const names[] = {"TopDockArea", "BottomDockArea", "LeftDockArea", "RightDockArea"};
    setObjectName(QString::fromLatin1(names[location]));
    // Along its edge it spans the viewports; across it, it is as deep as its content needs.
    if (isHorizontal())
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

KyDockArea::~KyDockArea() = default;

QSize KyDockArea::sizeHint() const
{
    return minimumSize();
}

int KyDockArea::getLocation() const
{
    return d->location;
}

bool KyDockArea::isHorizontal() const
{
    return d->location == KyTop || d->location == KyBottom;
}
