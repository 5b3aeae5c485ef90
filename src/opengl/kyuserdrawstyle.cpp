/*
 * Gives user-choosable styles their defaults: no options pane, enabled, and an icon taken from the
 * interface style.
 */
#include "opengl/kyuserdrawstyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

KyUserDrawStyle::KyUserDrawStyle(int shadeStyle) : KyDrawStyle(shadeStyle)
{
}

KyUserDrawStyle::~KyUserDrawStyle() = default;

bool KyUserDrawStyle::isUserStyle() const
{
    return true;
}

QWidget* KyUserDrawStyle::getPane(QWidget*)
{
    return nullptr;
}

bool KyUserDrawStyle::isEnabled() const
{
    return true;
}

QPixmap KyUserDrawStyle::customPixmap(int n)
{
    // Only a QApplication has an interface style to ask; under a plainer application object the
    // result is a null pixmap.
    QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    return style ? style->standardPixmap(QStyle::StandardPixmap(QStyle::SP_CustomBase + n)) : QPixmap();
}
