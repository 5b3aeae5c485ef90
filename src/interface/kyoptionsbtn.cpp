/*
 * Shows the style's pop-up arrow as a button icon and runs the assigned menu on a click.
 */
#include "interface/kyoptionsbtn.h"

#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QMenu>

KyOptionsBtn::KyOptionsBtn(QWidget* parent, const char* name)
    : KyStyledButton(parent, name)
{
    takeArrow();
    connect(this, &QPushButton::clicked, this, &KyOptionsBtn::showOptions);
}

KyOptionsBtn::~KyOptionsBtn() = default;

void KyOptionsBtn::setMenu(QMenu* menu)
{
    // Kept apart from the push button's own menu, which would open on the press by itself.
    m_menu = menu;
}

QMenu* KyOptionsBtn::getMenu() const
{
    return m_menu;
}

void KyOptionsBtn::showOptions()
{
    // The popup wants global coordinates, and exec() returns only after the menu has closed.
    if (m_menu)
        m_menu->exec(mapToGlobal(rect().bottomLeft()));
}

void KyOptionsBtn::takeArrow()
{
    const QPixmap arrow = style()->standardPixmap(QStyle::StandardPixmap(KyStyle::PopArrowPixmap), nullptr, this);
    setIcon(QIcon(arrow));
    // A style without the arrow leaves the icon size as it was.
    if (!arrow.isNull())
        setIconSize(arrow.size());
}

void KyOptionsBtn::changeEvent(QEvent* event)
{
    // The icon is a copy from the old style, so it is fetched again.
    if (event->type() == QEvent::StyleChange)
        takeArrow();
    KyStyledButton::changeEvent(event);
}
