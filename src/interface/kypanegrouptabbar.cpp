/*
 * Lays out and paints a tab strip that carries two push buttons of its own beside the toolkit's
 * scroll arrows. The arithmetic sits in placeButtons, which runs again after a resize, a new tab
 * layout and a change of style or text direction, since each can shift what it places. Clicks on
 * the two buttons are passed on as signals, so the owner decides what they do.
 */
#include "interface/kypanegrouptabbar.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kytabbarautohidebtn.h"
#include "interface/kytabbaroptionsbtn.h"
#include "style/kystyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>

struct KyPaneGroupTabBar::Private
{
    KyTabBarOptionsBtn* options = nullptr;
    KyTabBarAutoHideBtn* autoHide = nullptr;
    bool placing = false;
};

KyPaneGroupTabBar::KyPaneGroupTabBar(QWidget* parent, const char* name)
    : QTabBar(parent), d(std::make_unique<Private>())
{
    setObjectName(QString::fromLatin1(name));
    setDrawBase(false);
    setExpanding(false);
    setMovable(false);
    d->options = new KyTabBarOptionsBtn(this, "TabOptions");
    connect(d->options, &QPushButton::clicked, this, &KyPaneGroupTabBar::optionsBtnClicked);
    d->autoHide = new KyTabBarAutoHideBtn(this, "TabAutoHideBtn");
    d->autoHide->setCheckable(true);
    connect(d->autoHide, &QPushButton::clicked, this, &KyPaneGroupTabBar::autoHideBtnClicked);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->options);
    placeButtons();
}

KyPaneGroupTabBar::~KyPaneGroupTabBar() = default;

KyTabBarOptionsBtn* KyPaneGroupTabBar::getOptionsButton() const
{
    return d->options;
}

KyTabBarAutoHideBtn* KyPaneGroupTabBar::getAHButton() const
{
    return d->autoHide;
}

QSize KyPaneGroupTabBar::minimumSizeHint() const
{
    QSize hint = QTabBar::minimumSizeHint();
    const int tab = fontMetrics().height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    const int buttons = std::max(KyStyle::metric(KyStyle::TabOptionsButtonExtent, this),
                                 KyStyle::metric(KyStyle::AHButtonExtent, this));
    // With a font height of 16, a tab space of 6 and 18-pixel buttons the strip asks for at least
    // 22, even when the base hint of an empty strip is lower.
    hint.setHeight(std::max({hint.height(), tab, buttons}));
    return hint;
}

void KyPaneGroupTabBar::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    placeButtons();
}

void KyPaneGroupTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    placeButtons();
}

void KyPaneGroupTabBar::changeEvent(QEvent* event)
{
    QTabBar::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        placeButtons();
}

void KyPaneGroupTabBar::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QTabBar::paintEvent opens its own on the same
        // widget; two active painters on one widget are not allowed.
        QStyleOption option;
        option.initFrom(this);
        option.state = QStyle::State_None;
        option.rect = rect();
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PaneGroupTabBar), &option, &painter, this);
    }
    QTabBar::paintEvent(event);
}

void KyPaneGroupTabBar::placeButtons()
{
    // Moving the toolkit's own arrows can lay the tabs out again, which calls back here; the
    // strip lays its tabs out once before its buttons exist.
    if (d->placing || !d->options || !d->autoHide)
        return;
    d->placing = true;
    const int w = width();
    const int h = height();
    const int o = KyStyle::metric(KyStyle::TabOptionsButtonExtent, this);
    const int a = KyStyle::metric(KyStyle::AHButtonExtent, this);
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // With w 300, m 2 and both extents 16, options goes to x 282 and the pin button to 262, a gap
    // of 2 * m between them. Right to left they go to 2 and 22.
    d->options->move(rtl ? m : w - m - o, (h - o) / 2);
    d->autoHide->move(rtl ? o + 3 * m : w - 3 * m - a - o, (h - a) / 2);

    // The toolkit keeps only a width for its scroll arrows; they are squares here.
    const int sw = style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, this);
    const int sh = sw;
    const int y = (h - sh) / 2;
    // Continuing those numbers with sw 16, the arrows stand at 230 and 246, touching each other;
    // mirrored, at 38 and 54. The right arrow stays right of the left one in both directions.
    const int rightX = rtl ? sw + a + o + 3 * m : w - 3 * m - sw - a - o;
    const int leftX = rtl ? a + o + 3 * m : w - 3 * m - 2 * sw - a - o;
    // QTabBar gives no access to its arrows, so they are found by the object names Qt sets on
    // them.
    for (QToolButton* arrow : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (arrow->objectName() == QLatin1String("ScrollLeftButton"))
            arrow->setGeometry(leftX, y, sw, sh);
        else if (arrow->objectName() == QLatin1String("ScrollRightButton"))
            arrow->setGeometry(rightX, y, sw, sh);
    }
    d->placing = false;
}
