/*
 * Wraps a QTabWidget whose pages are other script widgets. addTab and both forms of insertTab end
 * in the one that takes an index, so its checks cover every new page.
 */
#include "script/kytabwidget.h"

#include "script/kyscriptnew.h"

#include <QtWidgets/QTabWidget>

KyTabWidget::KyTabWidget(KyWidget* parent) : KyWidget(kyScriptNew<QTabWidget>(widgetOf(parent)))
{
}

KyTabWidget::~KyTabWidget() = default;

QTabWidget* KyTabWidget::tabWidget() const
{
    return static_cast<QTabWidget*>(getWidget());
}

int KyTabWidget::getCount() const
{
    QTabWidget* t = tabWidget();
    return t ? t->count() : 0;
}

int KyTabWidget::getCurrentPage() const
{
    QTabWidget* t = tabWidget();
    // The toolkit also answers -1 when there are no pages, so scripts see one value for both
    // cases.
    return t ? t->currentIndex() : -1;
}

void KyTabWidget::setCurrentPage(int index)
{
    if (QTabWidget* t = tabWidget())
        t->setCurrentIndex(index);
}

void KyTabWidget::addTab(KyWidget* child, const QString& label)
{
    // An index out of range makes the toolkit append, so -1 means a new last page.
    insertTab(child, label, -1);
}

void KyTabWidget::insertTab(KyWidget* child, const QString& label)
{
    insertTab(child, label, -1);
}

void KyTabWidget::insertTab(KyWidget* child, const QString& label, int index)
{
    QTabWidget* t = tabWidget();
    QWidget* page = widgetOf(child);
    // A window or the tab widget's own ancestor cannot become one of its pages.
    if (t && page && !page->isWindow() && !page->isAncestorOf(t))
        t->insertTab(index, page, label);
}
