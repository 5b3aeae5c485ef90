/*
 * Builds and runs the options of a BVH import: the file's joints in one tree, the figure's bones
 * in another, and four option buttons below them. The constructor makes the widgets, then loads
 * the stored options, fills the trees from the records in CBvhShared and folds the details away.
 * From then on clicks and selections are written straight into those shared records and flags, so
 * the dialog itself undoes nothing on Cancel. The records point at their tree entries, which is
 * how a handler gets from an entry to its joint or bone. The tree handlers change the very trees
 * that trigger them, so they leave at once while the updating flag is up and raise it before they
 * touch anything.
 */
#include "cimpmapdialog.h"

#include "cbvhbonemaps.h"
#include "cbvhshared.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "base/kyappsettingsmgr.h"
#include "elements/kynode.h"
#include "style/kystyle.h"

#include <QtGui/QIcon>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWhatsThis>

#include <algorithm>
#include <functional>

namespace {

// Reading and writing the options both go through this one path; if the two differed, a stored
// choice would not be found again.
const QString settingsGroup = QStringLiteral("BVHIO");

// Makes one of the two trees without a parent; adding it to a layout of the dialog gives it one.
// Sorting stays off so that entries keep the order in which fillLists adds them, which is the
// order of the records and of the figure's children.
QTreeWidget* makeList(const QString& title, const QString& tip)
{
    auto* list = new QTreeWidget;
    list->setColumnCount(1);
    list->setHeaderLabels({title});
    list->headerItem()->setToolTip(0, tip);
    list->setColumnWidth(0, 223);
    list->setSortingEnabled(false);
    list->setAllColumnsShowFocus(true);
    list->setIndentation(13);
    list->setRootIsDecorated(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

// State of one dialog, allocated by the constructor and deleted by the destructor. The widgets it
// points at are children of the dialog and are deleted by Qt, not through these pointers.
struct CImpMapDialog::Private
{
    bool armsAlongX = true;
    // Whether the lists and map buttons are unfolded; showDetails sets it and toggleOptions
    // inverts it.
    bool details = false;
    // Set while the dialog changes check marks itself, so those changes switch no branch.
    bool updating = false;
    QTreeWidget* fileList = nullptr;
    QTreeWidget* figureList = nullptr;
    QButtonGroup* group = nullptr;
    QPushButton* detailsButton = nullptr;
    // The widgets that showDetails shows or hides together: the two map buttons and the two trees.
    QList<QWidget*> detailWidgets;
};

CImpMapDialog::CImpMapDialog(bool armsAlongX, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , d(new Private)
{
    d->armsAlongX = armsAlongX;
    setModal(true);
    setWindowTitle(tr("BVH Importer Options"));
    // Only the width of 600 lasts: showDetails, called at the end of this constructor, fixes the
    // height and so replaces the minimum of 250.
    setMinimumSize(600, 250);
    setSizeGripEnabled(true);
    CBvhShared& shared = CBvhShared::instance();

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(11, 11, 11, 11);
    rows->setSpacing(2);
    // Adds the new row to the outer layout before anything is put in it, so widgets added to the
    // row become children of the dialog straight away.
    const auto row = [rows]() {
        auto* box = new QHBoxLayout;
        box->setSpacing(4);
        rows->addLayout(box);
        return box;
    };
    const auto fixed = [](QWidget* widget, int width) {
        KyStyle::fixSize(widget, width, -1);
        return widget;
    };

    QHBoxLayout* fileRow = row();
    auto* fileLabel = new QLabel(tr("Selected File:"));
    fileLabel->setWhatsThis(QStringLiteral("<b>Selected File</b><br>The BVH file being imported."));
    fileRow->addWidget(fileLabel);
    // The name is escaped because the label is rich text: a file called a<b>.bvh would otherwise
    // lose part of its name to the markup. Both values go into one arg call, which replaces them
    // in a single pass, so a "%2" inside a file name is left as it is.
    auto* fileName = new QLabel(tr("<b>%1 %2</b>").arg(shared.fileName.toHtmlEscaped(),
                                                        armsAlongX ? QStringLiteral("[X]") : QStringLiteral("[Z]")));
    fileName->setObjectName(QStringLiteral("fileName"));
    fileName->setWhatsThis(QStringLiteral("<b>Selected File</b><br>The BVH file being imported. [X] or [Z] tells the "
                                          "axis along which the arms of the file's figure lie."));
    fileRow->addWidget(fixed(fileName, 200));
    fileRow->addStretch();

    QHBoxLayout* figureRow = row();
    const QString figureHelp = QStringLiteral("<b>Selected Figure</b><br>The figure that receives the animation.");
    auto* figureLabel = new QLabel(tr("Selected Figure:"));
    figureLabel->setWhatsThis(figureHelp);
    figureRow->addWidget(figureLabel);
    // Without a figure the label stays empty, and fillLists leaves the bone list empty too.
    auto* figureName = new QLabel(tr("<b>%1</b>").arg(shared.figure ? shared.figure->getLabel().toHtmlEscaped() : QString()));
    figureName->setObjectName(QStringLiteral("figureName"));
    figureName->setWhatsThis(figureHelp);
    figureRow->addWidget(fixed(figureName, 200));
    figureRow->addStretch();

    QHBoxLayout* mapRow = row();
    auto* loadMap = new QPushButton(tr("Load Map"));
    loadMap->setToolTip(tr("Load a stored name map, and change the name mapping before importing the data."));
    loadMap->setWhatsThis(QStringLiteral("<b>Load Map</b><br>Applies a stored map to the list of file nodes."));
    connect(loadMap, &QPushButton::clicked, this, &CImpMapDialog::loadMapFile);
    mapRow->addWidget(fixed(loadMap, 75));
    auto* saveMap = new QPushButton(tr("Save Map"));
    saveMap->setToolTip(tr("Create, or replace a stored name map, using the current (displayed) mapping."));
    saveMap->setWhatsThis(QStringLiteral("<b>Save Map</b><br>Stores the mapping shown under a name."));
    connect(saveMap, &QPushButton::clicked, this, &CImpMapDialog::saveMapFile);
    mapRow->addWidget(fixed(saveMap, 75));
    mapRow->addStretch();

    QHBoxLayout* listRow = row();
    d->fileList = makeList(tr("File Nodes"), tr("A hierarchical list of the bone segment names found in the bvh file being imported."));
    d->figureList = makeList(tr("Figure Nodes"),
                             tr("A hierarchical list of the selected skeleton's bones that will be animated when the data is imported."));
    const QString listHelp = QStringLiteral(
        "<b>File Nodes and Figure Nodes</b><br>The left list holds the joints of the file, the right list the bones "
        "of the figure. Each joint was matched to a bone automatically; selecting a joint shows its bone. A checked "
        "joint is imported. Selecting a bone maps the current joint to it. Unchecking a joint switches off every "
        "joint below its bone; checking one switches on the joints above it.");
    d->fileList->setWhatsThis(listHelp);
    d->figureList->setWhatsThis(listHelp);
    listRow->addWidget(d->fileList);
    listRow->addWidget(d->figureList);
    d->detailWidgets = {loadMap, saveMap, d->fileList, d->figureList};
    // These handlers also run for changes made by code, not just for the user's, because
    // itemChanged and currentItemChanged do not tell the two apart. Hence the updating flag around
    // each change the dialog makes to the trees.
    connect(d->fileList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { clickedList1(item); });
    connect(d->fileList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { newSelList1(item); });
    connect(d->figureList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { newSelList2(item); });

    QHBoxLayout* groupRow = row();
    auto* box = new QGroupBox(tr("Scene Animation Setup Options"));
    box->setFixedWidth(250);
    box->setWhatsThis(QStringLiteral(
        "<b>Scene Animation Setup Options</b><br>Adjust scene to match the file: frames are added when the file needs "
        "them and the file's frame rate is adopted; no frames are ever removed. Use the current scene values: the "
        "data is imported into the scene's range at its rate. In Place Mode: the figure moves up and down but not "
        "across. Limit Joint Rotation: the joints' limits are switched on before the motion is applied."));
    auto* boxRows = new QVBoxLayout(box);
    d->group = new QButtonGroup(this);
    auto* adjust = new QRadioButton(tr("Adjust scene to match the file."));
    adjust->setToolTip(tr("Before the animation is imported, the animation range and rate (fps) are changed."));
    auto* keep = new QRadioButton(tr("Use the current scene values."));
    keep->setToolTip(tr("The animation data is imported as is, using the existing animation range and rate (fps)."));
    auto* inPlace = new QCheckBox(tr("In Place Mode (no X or Z hip translation)"));
    inPlace->setToolTip(tr("Import the animation, but keep the figure from moving in x or z direction."));
    auto* limits = new QCheckBox(tr("Limit Joint Rotation"));
    limits->setToolTip(tr("Turns on joint rotation limits. This may afect the imported animation."));
    // An exclusive group would allow one checked button among all four, so a check box would
    // switch off a radio button. Membership in a group also disables the radio buttons' own
    // automatic exclusion, which is why it is wired by hand below.
    d->group->setExclusive(false);
    // The ids follow the order of the list: 0 adjust, 1 keep, 2 in place, 3 limits. readOptions,
    // saveAnimOpts and callers of optionButton rely on these numbers, so a new button belongs at
    // the end.
    int id = 0;
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{adjust, keep, inPlace, limits}) {
        d->group->addButton(button, id++);
        boxRows->addWidget(button);
    }
    // The two radio buttons exclude each other; the check boxes stand alone.
    connect(adjust, &QRadioButton::clicked, keep, [keep] { keep->setChecked(false); });
    connect(keep, &QRadioButton::clicked, adjust, [adjust] { adjust->setChecked(false); });
    // idClicked comes from clicks and not from setChecked, so readOptions can set the buttons
    // without writing the options back to the settings.
    connect(d->group, &QButtonGroup::idClicked, this, &CImpMapDialog::saveAnimOpts);
    groupRow->addStretch();
    groupRow->addWidget(box);
    groupRow->addStretch();

    QHBoxLayout* buttonRow = row();
    auto* help = new QPushButton;
    help->setIcon(QIcon((kyApp ? kyApp->getResourcesPath() : QString()) + QStringLiteral("/images/icons/whatsthissmallicon.png")));
    help->setToolTip(tr("Click for interactive help"));
    buttonRow->addWidget(fixed(help, 55));
    connect(help, &QPushButton::clicked, this, &CImpMapDialog::enterWhatsThisMode);
    d->detailsButton = new QPushButton(tr("Show Details>>"));
    d->detailsButton->setToolTip(tr("View or change the way the file is mapped to the character."));
    buttonRow->addWidget(fixed(d->detailsButton, 100));
    connect(d->detailsButton, &QPushButton::clicked, this, &CImpMapDialog::toggleOptions);
    buttonRow->addSpacing(150);
    buttonRow->addStretch();
    auto* accept = new QPushButton(tr("Accept"));
    accept->setDefault(true);
    accept->setToolTip(tr("Proceed with importing the data using the displayed name mapping."));
    buttonRow->addWidget(fixed(accept, 75));
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setToolTip(tr("Cancel the current import operation."));
    buttonRow->addWidget(fixed(cancel, 75));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The order matters: readOptions needs the button group, fillLists needs both trees, and
    // showDetails measures the finished layout to choose the height.
    readOptions();
    fillLists();
    showDetails(false);
}

CImpMapDialog::~CImpMapDialog()
{
    // The records outlive the dialog; their list entries do not.
    for (const auto& record : CBvhShared::instance().joints) {
        record->item = nullptr;
        record->figureItem = nullptr;
    }
    for (const auto& bone : CBvhShared::instance().bones)
        bone->item = nullptr;
    delete d;
}

QTreeWidget* CImpMapDialog::fileList() const
{
    return d->fileList;
}

QTreeWidget* CImpMapDialog::figureList() const
{
    return d->figureList;
}

// Takes the ids 0 to 3 given in the constructor; for another id the group returns null.
QAbstractButton* CImpMapDialog::optionButton(int id) const
{
    return d->group->button(id);
}

QPushButton* CImpMapDialog::detailsButton() const
{
    return d->detailsButton;
}

bool CImpMapDialog::detailsShown() const
{
    return d->details;
}

// Brings buttons, shared flags and stored settings into agreement when the dialog opens. Without
// an application or a settings manager the defaults apply: scene adjusted to the file, no in-place
// mode, no joint limits. The shared flags are set here as well, so accepting without a click still
// leaves them matching what is shown.
void CImpMapDialog::readOptions()
{
    CBvhShared& shared = CBvhShared::instance();
    bool frame = true, inPlace = false, limits = false;
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(settingsGroup);
        frame = settings->getBoolValue(QStringLiteral("Frame Opt"), true);
        inPlace = settings->getBoolValue(QStringLiteral("InPlace Opt"), false);
        limits = settings->getBoolValue(QStringLiteral("Limits Opt"), false);
        settings->popPath();
    }
    d->group->button(0)->setChecked(frame);
    d->group->button(1)->setChecked(!frame);
    d->group->button(2)->setChecked(inPlace);
    d->group->button(3)->setChecked(limits);
    shared.adjustSceneToFile = frame;
    shared.inPlace = inPlace;
    shared.limitJointRotation = limits;
}

// Stores the option whose button was clicked, first in the shared flags and then in the settings.
// Ids 0 and 1 are two sides of one stored value: a click on 1 gives value false, so "Frame Opt" is
// stored as false and button 1 is the checked one. An unknown id returns before anything is
// written.
void CImpMapDialog::saveAnimOpts(int id)
{
    CBvhShared& shared = CBvhShared::instance();
    QString key;
    bool value = false;
    switch (id) {
    case 0:
    case 1:
        key = QStringLiteral("Frame Opt");
        value = id == 0;
        shared.adjustSceneToFile = value;
        // Both radio buttons are set again because the group is not exclusive: a second click on
        // the checked one has just switched it off, and this turns it back on.
        d->group->button(0)->setChecked(value);
        d->group->button(1)->setChecked(!value);
        break;
    case 2:
        key = QStringLiteral("InPlace Opt");
        value = d->group->button(2)->isChecked();
        shared.inPlace = value;
        break;
    case 3:
        key = QStringLiteral("Limits Opt");
        value = d->group->button(3)->isChecked();
        shared.limitJointRotation = value;
        break;
    default:
        return;
    }
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(settingsGroup);
        settings->setBoolValue(key, value);
        settings->popPath();
    }
}

void CImpMapDialog::enterWhatsThisMode()
{
    QWhatsThis::enterWhatsThisMode();
}

void CImpMapDialog::toggleOptions()
{
    showDetails(!d->details);
}

// The flag stays up for the whole load, so entries changed meanwhile start none of the tree
// handlers; a check mark set by the map would otherwise switch whole branches.
void CImpMapDialog::loadMapFile()
{
    d->updating = true;
    CBvhBoneMaps::loadImportMap();
    d->updating = false;
    d->fileList->viewport()->update();
}

void CImpMapDialog::saveMapFile()
{
    CBvhBoneMaps::saveImportMap();
}

// Folds or unfolds the details and fits the height to what is left. Visibility must change first,
// since hidden widgets do not count in the size hint.
void CImpMapDialog::showDetails(bool shown)
{
    d->details = shown;
    d->detailsButton->setText(shown ? tr("Hide Details<<") : tr("Show Details>>"));
    for (QWidget* widget : std::as_const(d->detailWidgets))
        widget->setVisible(shown);
    // The heights keep the dialog compact, but never below what its rows need: the four options
    // crushed into slivers could not be read.
    if (QLayout* rows = layout()) {
        // Discards the cached sizes and lays the rows out anew, so that the size hint read below
        // belongs to the new set of visible widgets.
        rows->invalidate();
        rows->activate();
    }
    // Takes the larger of the two heights: unfolded with a hint of 480 gives 550, with a hint of
    // 610 gives 610.
    setFixedHeight(std::max(shown ? 550 : 150, sizeHint().height()));
}

// Rebuilds both trees from the shared records and links the records to their new entries. The
// file's tree follows the depth stored in the joints, the figure's tree follows the node
// hierarchy.
void CImpMapDialog::fillLists()
{
    CBvhShared& shared = CBvhShared::instance();
    d->updating = true;
    d->fileList->clear();
    std::vector<CBvhHeader*> lastAtDepth;
    for (const auto& record : shared.joints) {
        if (record->kind != CBvhHeader::Joint)
            continue;
        CBvhHeader* parent = nullptr;
        // The parent is the latest earlier joint that lies one level higher. With depths 1, 2, 3,
        // 2 the fourth joint passes over 3 and 2 and lands under the first. Depth 1, or no match,
        // gives a top-level entry.
        for (auto it = lastAtDepth.rbegin(); it != lastAtDepth.rend(); ++it) {
            if ((*it)->depth == record->depth - 1) {
                parent = *it;
                break;
            }
        }
        auto* item = record->depth != 1 && parent && parent->item ? new QTreeWidgetItem(parent->item)
                                                                  : new QTreeWidgetItem(d->fileList);
        item->setText(0, record->name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A joint shows as checked only when it is enabled and also has a bone; an enabled joint
        // without a bone appears unchecked.
        item->setCheckState(0, record->mappedNode && record->enabled ? Qt::Checked : Qt::Unchecked);
        item->setExpanded(true);
        record->item = item;
        lastAtDepth.push_back(record.get());
    }

    d->figureList->clear();
    // Walks the figure depth first. A node that is no bone, or has no record in shared.bones, ends
    // its branch: nothing below it is listed.
    const std::function<void(KyNode*, QTreeWidgetItem*)> visit = [&](KyNode* node, QTreeWidgetItem* parentItem) {
        if (!CBvhShared::isBone(node))
            return;
        CSkelHeader* bone = nullptr;
        for (const auto& b : shared.bones) {
            if (b->node == node) {
                bone = b.get();
                break;
            }
        }
        if (!bone)
            return;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(d->figureList);
        item->setText(0, bone->name);
        item->setExpanded(true);
        bone->item = item;
        // The first record mapped to this bone decides which joint is linked to the entry, and the
        // search stops there.
        for (const auto& record : shared.joints) {
            if (record->mappedNode == node) {
                if (!record->figureItem) {
                    // The whole run of that joint shares the entry.
                    for (const auto& r : shared.joints)
                        if (r->name == record->name && r->mappedNode == node)
                            r->figureItem = item;
                }
                break;
            }
        }
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            visit(node->getNodeChild(i), item);
    };
    // The walk starts at the figure's first child, so the figure itself gets no entry.
    if (shared.figure && shared.figure->getNumNodeChildren() > 0)
        visit(shared.figure->getNodeChild(0), nullptr);
    d->updating = false;
}

// Carries a changed check mark over to related joints. The relation is taken from the figure's
// bones and not from the file's tree: checking a joint enables the joints mapped to its bone and
// to every node above it, unchecking disables those mapped to its bone and to every node below. A
// joint without a bone changes only itself.
void CImpMapDialog::clickedList1(QTreeWidgetItem* item)
{
    if (d->updating || !item)
        return;
    CBvhShared& shared = CBvhShared::instance();
    d->updating = true;
    const bool checked = item->checkState(0) == Qt::Checked;
    // Reaches all records mapped to the node, including those without an entry of their own, so a
    // joint's whole run is switched together.
    const auto setNode = [&](KyNode* node, bool enabled) {
        for (const auto& r : shared.joints) {
            if (r->mappedNode != node)
                continue;
            r->enabled = enabled;
            if (r->item)
                r->item->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
        }
    };
    const std::function<void(KyNode*)> below = [&](KyNode* node) {
        setNode(node, false);
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            below(node->getNodeChild(i));
    };
    for (const auto& record : shared.joints) {
        if (record->item != item)
            continue;
        record->enabled = checked;
        KyNode* node = record->mappedNode;
        if (!node)
            continue;
        if (checked) {
            // For bones hip > abdomen > chest, checking the joint on chest also enables those on
            // abdomen and hip. Nodes further up to which no joint is mapped change nothing.
            for (KyNode* n = node; n; n = n->getNodeParent())
                setNode(n, true);
        } else {
            below(node);
        }
    }
    d->updating = false;
    d->fileList->viewport()->update();
}

// Shows the bone of the joint just selected. The updating flag is essential here: setting the
// current bone would otherwise run newSelList2, and merely looking at a joint would remap it.
void CImpMapDialog::newSelList1(QTreeWidgetItem* item)
{
    if (d->updating || !item)
        return;
    d->updating = true;
    for (const auto& record : CBvhShared::instance().joints) {
        if (record->item != item)
            continue;
        if (record->figureItem) {
            d->figureList->scrollToItem(record->figureItem);
            d->figureList->setCurrentItem(record->figureItem);
            d->figureList->viewport()->update();
            d->fileList->setCurrentItem(item);
        } else {
            // A joint without a bone only removes the highlight; no mapping changes.
            d->figureList->clearSelection();
        }
    }
    d->updating = false;
}

// Maps the current joint to the selected bone. With no current joint, or an entry that belongs to
// no bone record, nothing happens. Former owners of the bone are released first and the joint's
// run is assigned last; in the reverse order the release would also undo the new mapping.
void CImpMapDialog::newSelList2(QTreeWidgetItem* item)
{
    QTreeWidgetItem* current = d->fileList->currentItem();
    if (d->updating || !item || !current)
        return;
    CBvhShared& shared = CBvhShared::instance();
    CSkelHeader* bone = nullptr;
    for (const auto& b : shared.bones) {
        if (b->item == item) {
            bone = b.get();
            break;
        }
    }
    if (!bone)
        return;
    d->updating = true;
    // A bone follows one joint: whoever drove it lets go first.
    for (const auto& record : shared.joints) {
        if (record->figureItem != item)
            continue;
        record->mappedNode = nullptr;
        record->mappedName.clear();
        record->figureItem = nullptr;
        if (record->item)
            record->item->setCheckState(0, Qt::Unchecked);
    }
    QString joint;
    for (const auto& record : shared.joints) {
        if (record->item == current && record->kind == CBvhHeader::Joint) {
            joint = record->name;
            // The joint had no bone, or has just been released from this very one, so its mark is
            // switched on. A joint that moves over from another bone keeps the mark it had.
            if (!record->figureItem)
                current->setCheckState(0, Qt::Checked);
            break;
        }
    }
    // A run is a Joint record and the records after it that carry its name. For Joint hip, two
    // more hip records and Joint chest, with hip current, the first three get the bone and chest
    // ends the run. The next Joint record settles membership anew by its entry.
    bool inRun = false;
    for (const auto& record : shared.joints) {
        if (record->kind == CBvhHeader::Joint)
            inRun = record->item == current;
        else if (record->name != joint)
            inRun = false;
        if (!inRun)
            continue;
        record->figureItem = item;
        record->mappedNode = bone->node;
        record->mappedName = bone->name;
    }
    d->updating = false;
}
