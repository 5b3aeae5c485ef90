/*
 * Implements a checkable button whose look is left to the style, which draws it and supplies its
 * size and mask. Size and mask are taken at construction and again at each style change, while
 * pressing and releasing only ask for a repaint.
 */
#include "interface/kytabbarautohidebtn.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

KyTabBarAutoHideBtn::KyTabBarAutoHideBtn(QWidget* parent, const char* name) : QPushButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    setCheckable(true);
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    // The style lightens the button under the pointer.
    setAttribute(Qt::WA_Hover);
    updateSizeAndMask();
    connect(this, &QPushButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QPushButton::released, this, qOverload<>(&QWidget::update));
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(this);
}

void KyTabBarAutoHideBtn::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    // The element is one of KyStyle's own, outside Qt's enumeration, hence the cast. The option
    // carries the checked and pressed state to the style.
    style()->drawControl(QStyle::ControlElement(KyStyle::CE_AHButton), &option, &painter, this);
}

void KyTabBarAutoHideBtn::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        updateSizeAndMask();
}

void KyTabBarAutoHideBtn::updateSizeAndMask()
{
    const int extent = KyStyle::metric(KyStyle::AHButtonExtent, this);
    setFixedSize(extent, extent);
    KyStyle::applyMask(this, KyStyle::MaskAHButton, KyStyle::AHButtonMask);
}
