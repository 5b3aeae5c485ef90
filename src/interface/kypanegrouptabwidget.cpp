#include "interface/kypanegrouptabwidget.h"

#include "interface/kypane.h"

#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

struct KyPaneGroupTabWidget::Private
{
    QTabBar* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    QList<KyPane*> panes;
    bool minimized = false;
    bool ahButtonShown = false;
    bool ahButtonOn = true;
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
    layout->addWidget(d->tabs);
    layout->addWidget(d->stack, 1);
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
    setCurrentIndex(indexOf(pane));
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

void KyPaneGroupTabWidget::showAHButton()
{
    d->ahButtonShown = true;
}

void KyPaneGroupTabWidget::hideAHButton()
{
    d->ahButtonShown = false;
}

void KyPaneGroupTabWidget::setAHButtonOn(bool on)
{
    d->ahButtonOn = on;
}

bool KyPaneGroupTabWidget::isAHButtonShown() const
{
    return d->ahButtonShown;
}

bool KyPaneGroupTabWidget::isAHButtonOn() const
{
    return d->ahButtonOn;
}

bool KyPaneGroupTabWidget::isAutoHideOn() const
{
    return false;
}

QPoint KyPaneGroupTabWidget::getDragOffset() const
{
    return d->dragOffset;
}
