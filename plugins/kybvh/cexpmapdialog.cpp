/*
 * Lets the user choose which bones of the shared figure go into a BVH file and under what names.
 * The constructor builds the widgets, restores the Second Life option and fills a tree with one
 * row per bone, each tied to a record in the shared bone list. Edits and clicks in the tree go
 * straight into those records, so the choices are there once the dialog closes. The shared figure
 * and file name must be set before construction, because both are read there. While code changes
 * the rows itself, m_filling keeps renameTname from treating that as a user's edit.
 */
#include "cexpmapdialog.h"

#include "cbvhbonemaps.h"
#include "cbvhshared.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

// The constructor reads and saveOpts writes under this group and key; changing either one loses
// the choice users have stored.
const QString exportGroup = QStringLiteral("BVHIO");
const QString secondLifeKey = QStringLiteral("Second Life Opt");

// Linear search by scene node. The result is null for a node that has no row, such as the figure
// itself, and the list keeps ownership of the record.
CSkelHeader* recordOf(KyNode* node)
{
    for (const auto& bone : CBvhShared::instance().bones)
        if (bone->node == node)
            return bone.get();
    return nullptr;
}

} // namespace

CExpMapDialog::CExpMapDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    setWindowTitle(tr("BVH Exporter Options"));
    setMinimumSize(400, 600);
    setSizeGripEnabled(true);
    CBvhShared& shared = CBvhShared::instance();
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(11, 11, 11, 11);
    rows->setSpacing(2);

    auto* maps = new QHBoxLayout;
    maps->setSpacing(4);
    rows->addLayout(maps);
    auto* loadMap = new QPushButton(tr("Load Map"));
    loadMap->setToolTip(tr("Load a stored name map, and change the name mapping before exporting the data."));
    loadMap->setWhatsThis(QStringLiteral("<b>Load Map</b><br>Applies a stored map to the names written to the file."));
    connect(loadMap, &QPushButton::clicked, this, &CExpMapDialog::loadMapFile);
    maps->addWidget(loadMap);
    auto* saveMap = new QPushButton(tr("Save Map"));
    saveMap->setToolTip(tr("Create, or replace a stored name map, using the current (displayed) mapping."));
    saveMap->setWhatsThis(QStringLiteral("<b>Save Map</b><br>Stores the names shown under a map name."));
    connect(saveMap, &QPushButton::clicked, this, &CExpMapDialog::saveMapFile);
    maps->addWidget(saveMap);

    auto* labels = new QHBoxLayout;
    rows->addLayout(labels);
    // The label shows rich text, so the figure's own text is escaped; otherwise a "<" in it would
    // be read as markup.
    auto* figure = new QLabel(tr("Selected Figure:<b>%1</b>").arg(shared.figure ? shared.figure->getLabel().toHtmlEscaped() : QString()));
    figure->setWhatsThis(QStringLiteral("<b>Selected Figure</b><br>The figure that supplies the animation."));
    labels->addWidget(figure);
    auto* file = new QLabel(tr("Selected File:<b>%1</b>").arg(shared.fileName.toHtmlEscaped()));
    file->setWhatsThis(QStringLiteral("<b>Selected File</b><br>The BVH file being saved."));
    labels->addWidget(file);

    m_secondLife = new QCheckBox(tr("Second Life Compatibility"));
    m_secondLife->setToolTip(tr("Creates BVH files for use with 'Second Life' avatars."));
    // clicked fires on user action but not on setChecked, so restoring the option below does not
    // write it back to the settings.
    connect(m_secondLife, &QCheckBox::clicked, this, &CExpMapDialog::saveOpts);
    rows->addWidget(m_secondLife);

    m_list = new QTreeWidget;
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Figure Nodes"), tr("File nodes"), tr("E")});
    m_list->headerItem()->setToolTip(0, tr("A hierarchical list of the selected skeleton's bones."));
    m_list->headerItem()->setToolTip(1, tr("A list of the corresponding names that will be written in the exported bvh file."));
    m_list->headerItem()->setToolTip(2, tr("Any column marked with an 'E' will be exported to the bvh file."));
    m_list->setColumnWidth(0, 223);
    m_list->setColumnWidth(1, 115);
    m_list->setColumnWidth(2, 20);
    m_list->setSortingEnabled(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setIndentation(13);
    m_list->setRootIsDecorated(true);
    // With no edit triggers, a cell opens for editing only through the editItem call below, which
    // keeps the first and third columns read-only.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWhatsThis(QStringLiteral(
        "<b>Export list</b><br>The first column holds the figure's bones, the second the names written to the file, "
        "the third an 'E' for every bone whose motion is written. Click a name in the second column to rename it. "
        "Clicking an 'E' switches that bone and every bone below it off; clicking the empty cell switches the bone "
        "and those above it on again."));
    // Only the middle column is renamed in place.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1)
            m_list->editItem(item, 1);
    });
    // itemChanged also fires for changes made by code, which is why the filling code raises
    // m_filling first.
    connect(m_list, &QTreeWidget::itemChanged, this, &CExpMapDialog::renameTname);
    connect(m_list, &QTreeWidget::itemPressed, this, &CExpMapDialog::colClickedList1);
    rows->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    rows->addLayout(buttons);
    buttons->addSpacing(50);
    auto* accept = new QPushButton(tr("Accept"));
    accept->setDefault(true);
    accept->setToolTip(tr("Proceed with exporting the data using the displayed name mapping."));
    accept->setWhatsThis(QStringLiteral("<b>Accept</b><br>The export starts at the first frame of the animation range "
                                        "and uses the current name map."));
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(accept);
    buttons->addSpacing(50);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setToolTip(tr("Cancel the current export operation."));
    cancel->setWhatsThis(QStringLiteral("<b>Cancel</b><br>Leaves the scene unchanged."));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addSpacing(50);

    // Stays off when there is no application object or settings manager.
    bool secondLife = false;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        // Each pushPath needs its popPath, or later settings calls would work inside this group.
        settings->pushPath(exportGroup);
        secondLife = settings->getBoolValue(secondLifeKey, false);
        settings->popPath();
    }
    m_secondLife->setChecked(secondLife);
    // Set by hand, since setChecked does not run saveOpts.
    shared.secondLifeCompatible = secondLife;
    fillList();
}

CExpMapDialog::~CExpMapDialog()
{
    // The records outlive the dialog; their list entries do not.
    for (const auto& bone : CBvhShared::instance().bones)
        bone->item = nullptr;
}

QTreeWidget* CExpMapDialog::exportList() const
{
    return m_list;
}

QCheckBox* CExpMapDialog::secondLifeBox() const
{
    return m_secondLife;
}

// Rebuilds rows and records together, parents before their children. A node that is no bone ends
// its branch, so bones below it are not listed. For a chain hip, thigh, shin the depths are 1, 2
// and 3.
void CExpMapDialog::fillList()
{
    CBvhShared& shared = CBvhShared::instance();
    m_filling = true;
    // Deletes the rows the old records point to, so those records have to go right after.
    m_list->clear();
    shared.bones.clear();
    const std::function<void(KyNode*, int, QTreeWidgetItem*)> visit = [&](KyNode* node, int depth, QTreeWidgetItem* parent) {
        if (!CBvhShared::isBone(node))
            return;
        auto record = std::make_unique<CSkelHeader>();
        record->name = node->getName();
        record->exportName = record->name;
        record->depth = depth;
        record->node = node;
        record->exportFlag = true;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_list);
        item->setText(0, record->name);
        item->setText(1, record->exportName);
        item->setText(2, QStringLiteral("E"));
        // editItem works only on an item that carries the editable flag.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setExpanded(true);
        record->item = item;
        // The record is empty after the move; the recursion below therefore uses item and node.
        shared.bones.push_back(std::move(record));
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            visit(node->getNodeChild(i), depth + 1, item);
    };
    // The tree starts at the figure's first child; without a figure or children it stays empty.
    if (shared.figure && shared.figure->getNumNodeChildren() > 0)
        visit(shared.figure->getNodeChild(0), 1, nullptr);
    m_filling = false;
}

void CExpMapDialog::loadMapFile()
{
    // Text changes made during the load do not reach exportName through renameTname.
    m_filling = true;
    CBvhBoneMaps::loadExportMap();
    m_filling = false;
}

void CExpMapDialog::saveMapFile()
{
    CBvhBoneMaps::saveExportMap();
}

// Resolves each joint's mappedName to a scene node. A label that finds nothing, or a node of
// another figure, leaves the record's mappedNode as it was.
void CExpMapDialog::setNewMap()
{
    CBvhShared& shared = CBvhShared::instance();
    for (const auto& record : shared.joints) {
        KyNode* node = kyScene->findNodeByLabel(record->mappedName);
        if (node && shared.figure && static_cast<KyNode*>(node->getSkeleton()) == shared.figure)
            record->mappedNode = node;
    }
}

// The shared flag changes even when no settings manager exists; the choice then lasts only for the
// session.
void CExpMapDialog::saveOpts()
{
    const bool on = m_secondLife->isChecked();
    CBvhShared::instance().secondLifeCompatible = on;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(exportGroup);
        settings->setBoolValue(secondLifeKey, on);
        settings->popPath();
    }
}

// Carries a finished edit of the name column into its record. Changes in the other columns are
// ignored, as they hold no export name.
void CExpMapDialog::renameTname(QTreeWidgetItem* item, int col)
{
    if (m_filling || col != 1 || !item)
        return;
    for (const auto& bone : CBvhShared::instance().bones)
        if (bone->item == item)
            bone->exportName = item->text(1);
}

// Switches export so that a marked bone never hangs below an unmarked one. In a chain hip, thigh,
// shin, foot, pressing the shin's "E" clears shin and foot; pressing the foot's empty cell then
// marks foot, shin, thigh and hip again. Siblings of the bones on that path keep their state when
// switching on.
void CExpMapDialog::colClickedList1(QTreeWidgetItem* item, int c)
{
    if (c != 2 || !item)
        return;
    CSkelHeader* pressed = nullptr;
    for (const auto& bone : CBvhShared::instance().bones)
        if (bone->item == item)
            pressed = bone.get();
    if (!pressed)
        return;
    m_filling = true;
    // Changes flag and cell together, so the column shows what the record holds.
    const auto mark = [](CSkelHeader* record, bool on) {
        record->exportFlag = on;
        if (record->item)
            record->item->setText(2, on ? QStringLiteral("E") : QStringLiteral(" "));
    };
    if (pressed->exportFlag) {
        // Follows the scene's nodes, not the rows: a node without a record is skipped, but its
        // children are still visited.
        const std::function<void(KyNode*)> off = [&](KyNode* node) {
            if (CSkelHeader* record = recordOf(node))
                mark(record, false);
            for (int i = 0; i < node->getNumNodeChildren(); ++i)
                off(node->getNodeChild(i));
        };
        off(pressed->node);
    } else {
        // The climb runs past the root bone to the top of the scene; nodes up there have no record
        // and are passed over.
        for (KyNode* node = pressed->node; node; node = node->getNodeParent())
            if (CSkelHeader* record = recordOf(node))
                mark(record, true);
    }
    m_filling = false;
}
