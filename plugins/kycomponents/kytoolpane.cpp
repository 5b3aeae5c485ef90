#include "kytoolpane.h"

#include "kytoolactionmenu.h"

#include "base/kyapp.h"
#include "content/kyoutofmemory.h"
#include "interface/kymainwindow.h"
#include "opengl/kyviewportmgr.h"
#include "opengl/kyviewtool.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QStackedWidget>

#include <new>

namespace {

KyViewportMgr* kyToolPaneViewports()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getViewportMgr() : nullptr;
}

} // namespace

struct KyToolPane::Private
{
    QLabel* toolLabel = nullptr;
    QStackedWidget* stack = nullptr;
    // The page raised for the active tool, which the tool may take away.
    QPointer<QWidget> shown;
    bool needsRefresh = true;
};

KyToolPane::KyToolPane()
    : KyPane(QStringLiteral("Tool"))
    , d(kyMadeOrThrow(new (std::nothrow) Private))
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    if (KyViewportMgr* viewports = kyToolPaneViewports())
        connect(viewports, &KyViewportMgr::activeToolSwitched, this, &KyToolPane::toolSwitched);
    auto* layout = kyMadeOrThrow(new (std::nothrow) QVBoxLayout(this));
    layout->setObjectName(QStringLiteral("ToolPaneVBoxLayout"));
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);
    // The options widgets decide their own sizes; the pane does not hold them to the layout's.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    d->toolLabel = kyMadeOrThrow(new (std::nothrow) QLabel(this));
    d->stack = kyMadeOrThrow(new (std::nothrow) QStackedWidget(this));
    d->stack->setObjectName(QStringLiteral("Tool Pane Widget Stack"));
    // A tool may delete its own options widget while it is active: the stack would then raise
    // another tool's page under this tool's name.
    connect(d->stack, &QStackedWidget::widgetRemoved, this, &KyToolPane::pageRemoved);
    layout->addWidget(d->toolLabel, 0);
    layout->addWidget(d->stack, 2);
    // Keeps the label and the options at the top of a tall pane.
    layout->addItem(kyMadeOrThrow(new (std::nothrow) QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding)));
    setMinimumHeight(150);
    setMinimumWidth(200);
    // The manager made its first tool active before any pane could hear of it, and nothing else
    // refreshes a new pane: without this the pane would stay empty until the user switches tools.
    refresh();
}

KyToolPane::~KyToolPane()
{
    // The tools' widgets go while the pane is still whole, before the base's children do.
    d->stack->blockSignals(true);
    delete d->stack;
    d->stack = nullptr;
}

void KyToolPane::refresh()
{
    if (!d->needsRefresh)
        return;
    KyViewportMgr* viewports = kyToolPaneViewports();
    KyViewTool* tool = viewports ? viewports->getActiveTool() : nullptr;
    QWidget* options = tool ? tool->getPane(this) : nullptr;
    KyActionMenu* toolMenu = tool ? tool->getOptionsMenu() : nullptr;
    d->toolLabel->setText(tool ? tool->objectName() : QString());
    if (options) {
        if (d->stack->indexOf(options) < 0)
            d->stack->addWidget(options);
        d->stack->setCurrentWidget(options);
        d->stack->show();
    } else {
        d->stack->hide();
    }
    d->shown = options;
    setOptionsMenu(toolMenu ? kyMadeOrThrow(new (std::nothrow) KyToolActionMenu(this, *toolMenu))
                            : kyMadeOrThrow(new (std::nothrow) KyToolActionMenu(this)));
    d->needsRefresh = false;
}

void KyToolPane::toolSwitched()
{
    d->needsRefresh = true;
    refresh();
}

void KyToolPane::pageRemoved()
{
    // Only the loss of the page that shows matters.
    if (d->stack->isHidden() || (d->shown && d->stack->indexOf(d->shown) >= 0))
        return;
    // The active tool's page went: nothing shows until the tool is asked again, once its widget
    // is gone for good (it may be in the middle of deleting it now).
    d->stack->hide();
    d->needsRefresh = true;
    QMetaObject::invokeMethod(this, &KyToolPane::refresh, Qt::QueuedConnection);
}
