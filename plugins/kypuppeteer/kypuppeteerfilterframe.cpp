/*
 * Options page that picks the layers a preset will hold. The constructor builds the widgets and
 * fills the list with a checked row for each layer of the selected item, and nothing refreshes it
 * later. applyChanges() turns the radio buttons and check marks into layerKey() strings in the
 * filter's static list, which KyPuppeteerFilter::write() reads. The option methods that take
 * settings are empty, as the choice does not go through them.
 */
#include "kypuppeteerfilterframe.h"

#include "kypuppeteerfilter.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerpane.h"

#include "content/kyoutofmemory.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <new>

struct KyPuppeteerFilterFrame::Private
{
    QRadioButton* saveAll = nullptr;
    QRadioButton* saveFromList = nullptr;
    QTreeWidget* list = nullptr;
};

KyPuppeteerFilterFrame::KyPuppeteerFilterFrame()
    : KyFileIOFrame(tr("Puppeteer Preset Options"), nullptr, "KyPuppeteerFilterFrame")
    , d(kyMadeOrThrow(new (std::nothrow) Private))
{
    // Both calls use plain new, so a lack of memory arrives as std::bad_alloc and is passed on as
    // a QString. The members are complete by now, so d is freed while the exception leaves the
    // constructor.
    try {
        build();
        fillList();
    } catch (const std::bad_alloc&) {
        throw QStringLiteral("Out of Memory");
    }
}

KyPuppeteerFilterFrame::~KyPuppeteerFilterFrame() = default;

void KyPuppeteerFilterFrame::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* buttons = new QButtonGroup(this);
    d->saveAll = new QRadioButton(tr("Save All Layers"), this);
    d->saveFromList = new QRadioButton(tr("Save from List"), this);
    for (QRadioButton* button : {d->saveAll, d->saveFromList}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        buttons->addButton(button);
        layout->addWidget(button);
    }
    d->saveAll->setChecked(true);

    d->list = new QTreeWidget(this);
    d->list->setObjectName(QStringLiteral("layerListView"));
    d->list->setHeaderLabels({tr("Index"), tr("Name")});
    d->list->setRootIsDecorated(false);
    d->list->setAllColumnsShowFocus(true);
    d->list->header()->setStretchLastSection(true);
    d->list->setSortingEnabled(true);
    d->list->sortByColumn(0, Qt::AscendingOrder);
    // Starts disabled to match the "Save All Layers" default; the connection below enables the
    // list while "Save from List" is on.
    d->list->setEnabled(false);
    layout->addWidget(d->list);
    connect(d->saveFromList, &QRadioButton::toggled, d->list, &QTreeWidget::setEnabled);
    setMinimumHeight(150);
}

void KyPuppeteerFilterFrame::fillList()
{
    KyNode* item = KyPuppeteerFilter::getSelectedItem();
    KyPuppeteerPane* pane = item ? KyPuppeteerPane::find() : nullptr;
    const KyPuppeteerLayerGroup* group = pane ? pane->getLayerGroupByNode(item) : nullptr;
    if (!group)
        return;
    for (int i = 0; i < group->count(); ++i) {
        const KyPuppeteerLayer* layer = group->getLayer(i);
        // An empty tab gets no row, but i still counts it, so the index shown stays the tab's
        // index.
        if (!layer)
            continue;
        auto* row = new QTreeWidgetItem(d->list, {QString::number(i), layer->getTitle()});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Checked);
    }
}

void KyPuppeteerFilterFrame::setOptions(const KyFileIOSettings&)
{
}

void KyPuppeteerFilterFrame::getOptions(KyFileIOSettings&)
{
}

QRadioButton* KyPuppeteerFilterFrame::getSaveAllButton() const
{
    return d->saveAll;
}

QRadioButton* KyPuppeteerFilterFrame::getSaveFromListButton() const
{
    return d->saveFromList;
}

QTreeWidget* KyPuppeteerFilterFrame::getLayerList() const
{
    return d->list;
}

// "Save All Layers" walks the same rows and just ignores the check marks, so it covers the layers
// that were there when the page was made. Without a tab group there are no rows and the choice
// ends up empty.
void KyPuppeteerFilterFrame::applyChanges()
{
    QStringList& chosen = KyPuppeteerFilter::getChosenLayers();
    // The list outlives the page, so the choice of an earlier run has to go first.
    chosen.clear();
    const bool all = d->saveAll->isChecked();
    for (int i = 0; i < d->list->topLevelItemCount(); ++i) {
        // The list is sorted, so a row's position need not be its tab: the index is read from the
        // row's text and not taken from the loop.
        const QTreeWidgetItem* row = d->list->topLevelItem(i);
        if (all || row->checkState(0) == Qt::Checked)
            chosen << KyPuppeteerFilter::layerKey(row->text(1), row->text(0).toInt());
    }
}

void KyPuppeteerFilterFrame::resetOptions()
{
}
