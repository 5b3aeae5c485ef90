#include "interface/kydockarea.h"

#include "interface/kydockwindow.h"
#include "interface/kypanegroup.h"

#include <QtWidgets/QBoxLayout>

namespace {
struct Column
{
    static constexpr int preferredDepth = 200;
    QWidget* widget = nullptr;
    QBoxLayout* layout = nullptr;
    QList<KyDockWindow*> windows;
};
} // namespace

struct KyDockArea::Private
{
    KyLocation location = KyTop;
    QBoxLayout* layout = nullptr;
    // The first is the outermost.
    QList<Column> columns;
};

KyDockArea::KyDockArea(QWidget* parent, KyLocation location)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->location = location;
    static const char* const names[] = {"TopDockArea", "BottomDockArea", "LeftDockArea", "RightDockArea"};
    setObjectName(QString::fromLatin1(names[location]));
    static const QBoxLayout::Direction outward[] = {QBoxLayout::TopToBottom, QBoxLayout::BottomToTop,
                                                    QBoxLayout::LeftToRight, QBoxLayout::RightToLeft};
    d->layout = new QBoxLayout(outward[location], this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(0);
    // Along its edge it spans the viewports; across it, it is as deep as its content needs.
    if (isHorizontal())
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

KyDockArea::~KyDockArea() = default;

QSize KyDockArea::sizeHint() const
{
    return minimumSize().expandedTo(d->layout->sizeHint());
}

int KyDockArea::getLocation() const
{
    return d->location;
}

bool KyDockArea::isHorizontal() const
{
    return d->location == KyTop || d->location == KyBottom;
}

KyLocation KyDockArea::location() const
{
    return d->location;
}

int KyDockArea::getNumColumns() const
{
    return int(d->columns.size());
}

QList<KyDockWindow*> KyDockArea::getColumnWindows(int which) const
{
    return which >= 0 && which < d->columns.size() ? d->columns.at(which).windows : QList<KyDockWindow*>();
}

void KyDockArea::dockWindow(KyDockWindow* window, bool newColumn)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::dockWindow()");
        return;
    }
    addToColumn(window, d->columns.isEmpty() || newColumn ? -1 : int(d->columns.size()) - 1);
}

void KyDockArea::dockWindow(KyDockWindow* window, int columnNum)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::dockWindow()");
        return;
    }
    addToColumn(window, columnNum >= 0 && columnNum < d->columns.size() ? columnNum : -1);
}

void KyDockArea::addToColumn(KyDockWindow* window, int columnNum)
{
    if (columnNum < 0) {
        Column column;
        column.widget = new QWidget(this);
        column.widget->setObjectName(QStringLiteral("DockAreaColumn"));
        // Along the edge the windows follow one another; the column is as deep as the deepest
        // window needs, and at least its preferred depth.
        column.layout = new QBoxLayout(isHorizontal() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, column.widget);
        column.layout->setContentsMargins(0, 0, 0, 0);
        column.layout->setSpacing(0);
        d->layout->addWidget(column.widget);
        d->columns.append(column);
        columnNum = int(d->columns.size()) - 1;
        column.widget->show();
    }
    Column& column = d->columns[columnNum];
    window->setParent(column.widget, Qt::Widget);
    window->move(0, 0);
    column.windows.append(window);
    column.layout->addWidget(window, 1);
    window->show();
    window->setColumnNum(columnNum);
    int depth = Column::preferredDepth;
    for (const KyDockWindow* w : std::as_const(column.windows))
        depth = std::max(depth, isHorizontal() ? w->minimumSizeHint().height() : w->minimumSizeHint().width());
    if (isHorizontal())
        column.widget->setFixedHeight(depth);
    else
        column.widget->setFixedWidth(depth);
    updateGeometry();
}

void KyDockArea::removeWindow(KyDockWindow* window)
{
    if (!window) {
        qWarning("NULL window pointer passed to KyDockArea::removeWindow()");
        return;
    }
    const auto found = std::find_if(d->columns.begin(), d->columns.end(),
                                    [window](const Column& column) { return column.windows.contains(window); });
    if (found == d->columns.end())
        return;
    const bool explicitlyHidden = window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide);
    found->layout->removeWidget(window);
    found->windows.removeOne(window);
    // Back to a tool frame of the main window.
    window->setParent(window->parentWidget() ? window->parentWidget()->window() : nullptr, Qt::Tool);
    window->move(0, 0);
    if (!explicitlyHidden)
        window->show();
    if (found->windows.isEmpty()) {
        const int gone = int(found - d->columns.begin());
        delete found->widget;
        d->columns.erase(found);
        if (auto* group = qobject_cast<KyPaneGroup*>(window); group && group->isAutoHideOn())
            window->setColumnNum(-1);
        for (int c = gone; c < d->columns.size(); ++c)
            for (KyDockWindow* w : std::as_const(d->columns[c].windows))
                w->setColumnNum(w->getColumnNum() - 1);
    }
    updateGeometry();
}
