#include "interface/kyautohidetabbar.h"

struct KyAutoHideTabBar::Private
{
    KyLocation location = KyTop;
};

KyAutoHideTabBar::KyAutoHideTabBar(QWidget* parent, KyLocation location)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->location = location;
    static const char* const names[] = {"TopAutoHideBar", "BottomAutoHideBar", "LeftAutoHideBar", "RightAutoHideBar"};
    setObjectName(QString::fromLatin1(names[location]));
    hide();
}

KyAutoHideTabBar::~KyAutoHideTabBar() = default;

int KyAutoHideTabBar::getLocation() const
{
    return d->location;
}

bool KyAutoHideTabBar::hasTab(const KyPane*) const
{
    return false;
}
