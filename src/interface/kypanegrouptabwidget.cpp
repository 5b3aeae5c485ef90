#include "interface/kypanegrouptabwidget.h"

#include "actions/kyactionmenu.h"
#include "interface/kyautohidetabbar.h"
#include "interface/kydockarea.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "interface/kytabbarautohidebtn.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

struct KyPaneGroupTabWidget::Private
{
    QTabBar* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    QList<KyPane*> panes;
    bool minimized = false;
    QPushButton* ahButton = nullptr;
    bool autoHide = false;
    KyAutoHideTabBar* ahBar = nullptr;
    QPoint dragOffset;
};

KyPaneGroupTabWidget::KyPaneGroupTabWidget(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("PaneGroupTabWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->tabs = new QTabBar(this);
    d->tabs->setDrawBase(false);
    d->tabs->setExpanding(false);
    d->stack = new QStackedWidget(this);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(d->tabs, 1);
    d->ahButton = new KyTabBarAutoHideBtn(this, "TabAutoHideBtn");
    d->ahButton->setChecked(true);
    strip->addWidget(d->ahButton, 0, Qt::AlignVCenter);
    layout->addLayout(strip);
    layout->addWidget(d->stack, 1);
    connect(d->ahButton, &QPushButton::clicked, this, &KyPaneGroupTabWidget::doAutoHide);
    connect(d->tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < d->panes.size())
            d->stack->setCurrentWidget(d->panes.at(index));
    });
}

KyPaneGroupTabWidget::~KyPaneGroupTabWidget() = default;

int KyPaneGroupTabWidget::insertPane(KyPane* pane, int index)
{
    if (!pane)
        return -1;
    const int known = indexOf(pane);
    if (known >= 0)
        return known;
    if (index < 0 || index > d->panes.size())
        index = int(d->panes.size());
    d->panes.insert(index, pane);
    d->stack->insertWidget(index, pane);
    const QSignalBlocker blocker(d->tabs);
    d->tabs->insertTab(index, pane->objectName());
    d->stack->setCurrentWidget(d->panes.at(d->tabs->currentIndex()));
    return index;
}

int KyPaneGroupTabWidget::removePane(KyPane* pane)
{
    const int index = indexOf(pane);
    if (index < 0)
        return -1;
    d->panes.removeAt(index);
    d->stack->removeWidget(pane);
    pane->hide();
    d->tabs->removeTab(index);
    return index;
}

QTabBar* KyPaneGroupTabWidget::getTabBar() const
{
    return d->tabs;
}

void KyPaneGroupTabWidget::showPane(KyPane* pane)
{
    const int index = indexOf(pane);
    if (index < 0)
        return;
    setCurrentIndex(index);
    pane->show();
}

void KyPaneGroupTabWidget::setCurrentIndex(int index)
{
    if (index < 0 || index >= d->panes.size())
        return;
    d->tabs->setCurrentIndex(index);
    d->stack->setCurrentWidget(d->panes.at(index));
}

int KyPaneGroupTabWidget::indexOf(const KyPane* pane) const
{
    return int(d->panes.indexOf(const_cast<KyPane*>(pane)));
}

int KyPaneGroupTabWidget::count() const
{
    return int(d->panes.size());
}

KyPane* KyPaneGroupTabWidget::getPane(int index) const
{
    return index >= 0 && index < d->panes.size() ? d->panes.at(index) : nullptr;
}

KyPane* KyPaneGroupTabWidget::getCurrentPane() const
{
    return getPane(currentIndex());
}

int KyPaneGroupTabWidget::currentIndex() const
{
    return d->panes.isEmpty() ? -1 : d->tabs->currentIndex();
}

void KyPaneGroupTabWidget::minimize()
{
    d->minimized = true;
    d->stack->hide();
}

void KyPaneGroupTabWidget::restore()
{
    d->minimized = false;
    d->stack->show();
}

bool KyPaneGroupTabWidget::isMinimized() const
{
    return d->minimized;
}

QPushButton* KyPaneGroupTabWidget::getAHButton() const
{
    return d->ahButton;
}

void KyPaneGroupTabWidget::doAutoHide()
{
    KyPane* pane = getCurrentPane();
    KyPaneGroup* group = pane ? pane->getPaneGroup() : nullptr;
    // Only a docked group folds away.
    if (!group || (!d->autoHide && !group->isDocked())) {
        d->ahButton->setChecked(!d->autoHide);
        return;
    }
    if (!d->ahBar) {
        KyPaneMgr* mgr = group->getPaneMgr();
        KyMainWindow* window = mgr ? mgr->getMainWindow() : nullptr;
        KyDockArea* area = group->getArea();
        d->ahBar = window && area ? window->getAutoHideTabBar(area->location()) : nullptr;
        if (!d->ahBar) {
            d->ahButton->setChecked(!d->autoHide);
            return;
        }
        d->ahBar->resetMetrics();
    }
    if (!d->autoHide) {
        unsigned int barIndex = 0;
        for (int i = group->getNumPanes() - 1; i >= 0; --i) {
            const unsigned int answer = d->ahBar->addTab(group->getPane(i), i == group->getNumPanes() - 1);
            if (i == group->getNumPanes() - 1)
                barIndex = answer;
        }
        group->setAutoHide(true);
        // On before the group leaves its area, so that leaving keeps the pin button.
        d->autoHide = true;
        group->toggleDock();
        group->hide();
        group->setAutoBarIndex(barIndex);
    } else {
        for (int i = 0; i < group->getNumPanes(); ++i)
            d->ahBar->removeTab(group->getPane(i));
        group->setAutoHide(false);
        d->autoHide = false;
        d->ahBar = nullptr;
        group->dock(group->getArea(), group->getColumnNum());
        group->show();
        // The bar hid the panes; the pinned group shows its current one again.
        if (KyPane* current = getCurrentPane())
            current->show();
        group->setAutoBarIndex(0);
    }
}

void KyPaneGroupTabWidget::showOptionsMenu()
{
    KyPane* pane = qobject_cast<KyPane*>(d->stack->currentWidget());
    KyActionMenu* menu = pane ? pane->getOptionsMenu() : nullptr;
    if (!menu)
        return;
    if (d->autoHide && d->ahBar) {
        d->ahBar->startTabHideBlock(pane);
        connect(menu->getMenu(), &QMenu::aboutToHide, d->ahBar, &KyAutoHideTabBar::endTabHideBlock,
                Qt::UniqueConnection);
    }
    menu->exec(QCursor::pos());
}

void KyPaneGroupTabWidget::showAHButton()
{
    d->ahButton->show();
}

void KyPaneGroupTabWidget::hideAHButton()
{
    d->ahButton->setVisible(d->autoHide);
}

void KyPaneGroupTabWidget::setAHButtonOn(bool on)
{
    d->ahButton->setChecked(on);
}

bool KyPaneGroupTabWidget::isAHButtonShown() const
{
    return !d->ahButton->isHidden();
}

bool KyPaneGroupTabWidget::isAHButtonOn() const
{
    return d->ahButton->isChecked();
}

bool KyPaneGroupTabWidget::isAutoHideOn() const
{
    return d->autoHide;
}

KyAutoHideTabBar* KyPaneGroupTabWidget::getAHBar() const
{
    return d->ahBar;
}

QPoint KyPaneGroupTabWidget::getDragOffset() const
{
    return d->dragOffset;
}
