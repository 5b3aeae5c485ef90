/*
 * Lets the user edit the level switching settings and the list of levels. The constructor copies
 * the settings into a working copy, builds the widgets and fills them; the slots then write to
 * that copy, which the caller reads through getValues. The level list is not copied: rename,
 * delete and move change the caller's entries at once. Level choices are positions in that list,
 * so delete and move must correct them, then rebuild the menus, and only then call showValues,
 * which takes the button texts from the menu actions.
 */
#include "kydynlodsettingsdlg.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace {

// These rich texts go through tr() in the constructor, with the literal itself as the lookup key,
// so a changed wording no longer finds its old translation.
const char* const kyAutoSwitchHelp =
    "<b>Auto-Switching Settings:</b><br>Use the radio buttons to select between the two types of Dynamic Level "
    "of Detail.<br><br><i>Simple LOD</i> : performs a simple switch of the current LOD based on whether you are "
    "editing or rendering. Typically, you will set a lower resolution mesh to be used for editing,  and then select "
    "a higher resolution mesh to be used for rendering. The LOD will automatically be set when you click the Render "
    "button, and then returned to the Viewport LOD setting once the render is complete.<br><br><i>Advanced LOD</i> "
    ":  Allows changing the LOD level based on the distance it is from the current camera. Three separate range "
    "settings can be specified, and a different LOD assigned to each. The full resolution Base mesh will be used for "
    "objects that are closer than the shortest distance.";
const char* const kySimpleHelp =
    "<b>Simple LOD:</b><br>Use the drop-menu's to select the preferred LOD level to be displayed for each "
    "operation. The Viewport setting will be used for all editing and viewing operations, and the Render setting "
    "will be used during rendering operations.<br><br> Clicking the Render button will cause the mesh to "
    "automatically switch to the specified LOD setting, and once the rendering process is complete, the LOD level "
    "will be returned to the Viewport setting.";
const char* const kyAdvancedHelp =
    "<b>Advanced LOD:</b><br>Use the drop-menu to select the preferred LOD level to be displayed as the object "
    "gets further from the viewing camera.<br><br> Each of the three ranges has a distance edit box, and a "
    "drop-menu to select the desired LOD for that distance. This allows distant objects to dynamically switch to "
    "using a lower resolution mesh as they move away from the camera, and into the background.<br><br>Objects that "
    "are closer than the minimum range specified will use the highest available mesh resolution.";
const char* const kyManipHelp =
    "<b>Use LOD during object manipulation:</b><br>This option allows the mesh to automatically switch to a "
    "different LOD resolution when modifying the object.<br><br>Check the box to activate this option, and then use "
    "the drop menu to select the preferred LOD setting to use when dragging on parameter dials, or using the "
    "various viewport tools.";
const char* const kyListHelp =
    "<b>LOD List:</b><br>Displays the currently available LOD levels, and allows you to Delete or Rename them, or "
    "to adjust their order.<br><br>Select the LOD level you wish to edit, and then Click the appropriate button.";
const char* const kyWhatsThisHelp =
    "<b>What's This?:</b><br>This tool is used to provide brief descriptions for the different elements in the "
    "KAV|Studio<sup>TM</sup> interface. To use it, simply click this button (or use the keyboard shortcut) and with "
    "the \"What's This?\" cursor, select an interface element to find out more about it.";

// Holds a row's position in the level list, by which the list commands find the entry behind the
// current row.
constexpr int kyPositionRole = Qt::UserRole;

} // namespace

struct KyDynLodSettingsDlg::Private
{
    // Borrowed from the caller and may be null. After the constructor it is used only to reach the
    // level list, so it must stay valid while the dialog is open.
    KyDynLodSettings* settings = nullptr;
    // The working copy; nothing here writes it back to settings. Its own levelList stays null
    // because copyValuesFrom leaves that field alone.
    KyDynLodSettings values;
    // The button ids are the SwitchType values, so an id can be stored as switchType directly.
    QButtonGroup* typeGroup = nullptr;
    QWidget* simplePanel = nullptr;
    QWidget* advancedPanel = nullptr;
    QPushButton* viewButton = nullptr;
    QPushButton* renderButton = nullptr;
    QPushButton* nearButton = nullptr;
    QPushButton* middleButton = nullptr;
    QPushButton* farButton = nullptr;
    QPushButton* manipButton = nullptr;
    QLineEdit* nearEdit = nullptr;
    QLineEdit* middleEdit = nullptr;
    QLineEdit* farEdit = nullptr;
    QGroupBox* manipGroup = nullptr;
    QTreeWidget* list = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;

    // Stands in when there are no settings or no list, so that levels() can return a reference and
    // its callers need no null check.
    QList<KyDynLodLevelItem*> empty;
    QList<KyDynLodLevelItem*>& levels() { return settings && settings->levelList ? *settings->levelList : empty; }

    // Every button with the working choice it shows.
    QList<std::pair<QPushButton*, int*>> choices()
    {
        // The pointers lead into values, so writing through them changes the working copy. A new
        // level choice has to be listed here, or delete, move and the menu refresh will pass it
        // by.
        return {{viewButton, &values.viewMeshIdx},     {renderButton, &values.renderMeshIdx},
                {nearButton, &values.nearMeshIdx},     {middleButton, &values.middleMeshIdx},
                {farButton, &values.farMeshIdx},       {manipButton, &values.manipMeshIdx}};
    }
};

// Builds the widgets from top to bottom and fills them at the end, when the menus, edits and
// buttons that the filling functions use exist. Without settings the dialog shows the default
// values and an empty list.
KyDynLodSettingsDlg::KyDynLodSettingsDlg(QWidget* parent, KyDynLodSettings* settings)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , d(new Private)
{
    d->settings = settings;
    if (settings)
        d->values.copyValuesFrom(*settings);
    setObjectName(QStringLiteral("KyDynLodSettingsDlg"));
    setWindowTitle(tr("Dynamic LOD Settings"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    auto* autoBox = new QGroupBox(tr("Auto-Switching Settings"), this);
    autoBox->setWhatsThis(tr(kyAutoSwitchHelp));
    auto* autoLayout = new QVBoxLayout(autoBox);
    autoLayout->setContentsMargins(10, 10, 10, 10);
    d->typeGroup = new QButtonGroup(this);
    d->typeGroup->setExclusive(true);
    auto* simpleRadio = new QRadioButton(tr("Simple LOD"), autoBox);
    d->typeGroup->addButton(simpleRadio, KyDynLodSettings::Simple);
    autoLayout->addWidget(simpleRadio);

    d->simplePanel = new QWidget(autoBox);
    d->simplePanel->setObjectName(QStringLiteral("KyDynLodSimple"));
    d->simplePanel->setWhatsThis(tr(kySimpleHelp));
    auto* simpleGrid = new QGridLayout(d->simplePanel);
    // A width of 0 leaves the label at its natural size.
    auto label = [](const QString& text, QWidget* parent, int width) {
        auto* l = new QLabel(text, parent);
        if (width > 0)
            l->setFixedWidth(width);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    d->viewButton = levelButton(QStringLiteral("viewLevel"), tr("Viewport LOD Menu"), &KyDynLodSettingsDlg::simpleChangedView);
    d->renderButton = levelButton(QStringLiteral("renderLevel"), tr("Render LOD Menu"), &KyDynLodSettingsDlg::simpleChangedRender);
    simpleGrid->addWidget(label(tr("Viewport :"), d->simplePanel, 80), 0, 0);
    simpleGrid->addWidget(d->viewButton, 0, 1);
    simpleGrid->addWidget(label(tr("Render :"), d->simplePanel, 80), 1, 0);
    simpleGrid->addWidget(d->renderButton, 1, 1);
    for (QPushButton* b : {d->viewButton, d->renderButton}) {
        b->setParent(d->simplePanel);
        b->setWhatsThis(tr(kySimpleHelp));
    }
    autoLayout->addWidget(d->simplePanel);

    auto* line = new QFrame(autoBox);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    autoLayout->addWidget(line);
    auto* advancedRadio = new QRadioButton(tr("Advanced LOD (Distance from Camera)"), autoBox);
    d->typeGroup->addButton(advancedRadio, KyDynLodSettings::Advanced);
    autoLayout->addWidget(advancedRadio);

    d->advancedPanel = new QWidget(autoBox);
    d->advancedPanel->setObjectName(QStringLiteral("KyDynLodAdvanced"));
    d->advancedPanel->setWhatsThis(tr(kyAdvancedHelp));
    auto* advancedRow = new QHBoxLayout(d->advancedPanel);
    auto* indent = new QLabel(d->advancedPanel);
    indent->setFixedWidth(25);
    advancedRow->addWidget(indent);
    auto* blocks = new QVBoxLayout;
    advancedRow->addLayout(blocks);
    // The three buttons are made before the table below because it stores their pointers by value;
    // the edits are made in the loop, so the table holds the addresses of their members instead.
    d->farButton = levelButton(QStringLiteral("farLevel"), tr("Advanced Dist Menu2"), &KyDynLodSettingsDlg::advancedChangedMenu2);
    d->middleButton = levelButton(QStringLiteral("middleLevel"), tr("Advanced Dist Menu1"), &KyDynLodSettingsDlg::advancedChangedMenu1);
    d->nearButton = levelButton(QStringLiteral("nearLevel"), tr("Advanced Dist Menu0"), &KyDynLodSettingsDlg::advancedChangedMenu0);
    // The rows stand from the farthest range to the nearest, so the numbers in the slot names run
    // 2, 1, 0 down the dialog.
    const struct
    {
        QLineEdit** edit;
        const char* name;
        QPushButton* button;
        void (KyDynLodSettingsDlg::*changed)();
        int labelWidth;
    } rows[] = {{&d->farEdit, "farDistance", d->farButton, &KyDynLodSettingsDlg::advancedChangedDist2, 0},
                {&d->middleEdit, "middleDistance", d->middleButton, &KyDynLodSettingsDlg::advancedChangedDist1, 0},
                {&d->nearEdit, "nearDistance", d->nearButton, &KyDynLodSettingsDlg::advancedChangedDist0, 50}};
    for (const auto& row : rows) {
        auto* distanceRow = new QHBoxLayout;
        distanceRow->addWidget(new QLabel(tr("Beyond Distance (cm)"), d->advancedPanel));
        auto* edit = new QLineEdit(d->advancedPanel);
        edit->setObjectName(QString::fromLatin1(row.name));
        // Admits whole numbers only. The edit holds editingFinished back while its text is not
        // acceptable, so an empty field does not reach the slot.
        edit->setValidator(new QIntValidator(edit));
        // The value is taken over when the edit loses the focus or Return is pressed, not at each
        // keystroke.
        connect(edit, &QLineEdit::editingFinished, this, row.changed);
        distanceRow->addWidget(edit);
        *row.edit = edit;
        blocks->addLayout(distanceRow);
        auto* levelRow = new QHBoxLayout;
        levelRow->addWidget(label(tr("LOD :"), d->advancedPanel, row.labelWidth));
        // A child widget is disabled along with its parent, so the button has to belong to the
        // panel for enablePanels to reach it.
        row.button->setParent(d->advancedPanel);
        row.button->setWhatsThis(tr(kyAdvancedHelp));
        levelRow->addWidget(row.button);
        blocks->addLayout(levelRow);
    }
    autoLayout->addWidget(d->advancedPanel);
    layout->addWidget(autoBox);
    // idClicked comes from a user's click and not from setChecked, so showValues can set the radio
    // button without running this slot.
    connect(d->typeGroup, &QButtonGroup::idClicked, this, &KyDynLodSettingsDlg::dynLodTypeChanged);

    d->manipGroup = new QGroupBox(tr("Use LOD during object manipulation"), this);
    d->manipGroup->setCheckable(true);
    d->manipGroup->setWhatsThis(tr(kyManipHelp));
    auto* manipRow = new QHBoxLayout(d->manipGroup);
    manipRow->setContentsMargins(10, 10, 10, 10);
    manipRow->addWidget(label(tr("LOD :"), d->manipGroup, 80));
    d->manipButton = levelButton(QStringLiteral("manipLevel"), tr("Manip LOD Menu"), &KyDynLodSettingsDlg::manipChangedMenu);
    d->manipButton->setParent(d->manipGroup);
    d->manipButton->setWhatsThis(tr(kyManipHelp));
    manipRow->addWidget(d->manipButton);
    layout->addWidget(d->manipGroup);
    connect(d->manipGroup, &QGroupBox::toggled, this, &KyDynLodSettingsDlg::manipToggled);

    auto* listBox = new QGroupBox(tr("LOD List"), this);
    listBox->setWhatsThis(tr(kyListHelp));
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(10, 10, 10, 10);
    d->list = new QTreeWidget(listBox);
    d->list->setObjectName(QStringLiteral("levelList"));
    d->list->setColumnCount(1);
    d->list->setHeaderLabels({tr("Name")});
    d->list->header()->hide();
    d->list->setRootIsDecorated(false);
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows must keep the order of the level list, because enableListButtons and moveCurrent treat
    // row numbers as list positions.
    d->list->setSortingEnabled(false);
    d->list->setAllColumnsShowFocus(true);
    d->list->setMinimumHeight(80);
    // Filling the list also sets the current item and so runs this connection; the four list
    // buttons must therefore exist before fillList is called.
    connect(d->list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { listSelChanged(current); });
    listLayout->addWidget(d->list);
    auto* listButtons = new QHBoxLayout;
    // Captures the constructor's locals by reference, so it must not be used beyond the
    // constructor.
    auto listButton = [&](const QString& text, const char* name, void (KyDynLodSettingsDlg::*run)()) {
        auto* b = new QPushButton(text, listBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(80);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    d->deleteButton = listButton(tr("Delete"), "deleteLevel", &KyDynLodSettingsDlg::listCmdDelete);
    d->renameButton = listButton(tr("Rename"), "renameLevel", &KyDynLodSettingsDlg::listCmdRename);
    d->upButton = listButton(tr("Move Up"), "moveLevelUp", &KyDynLodSettingsDlg::listCmdMoveUp);
    d->downButton = listButton(tr("Move Down"), "moveLevelDown", &KyDynLodSettingsDlg::listCmdMoveDn);
    listButtons->addWidget(d->deleteButton);
    listButtons->addWidget(d->renameButton);
    listButtons->addStretch();
    listButtons->addWidget(d->upButton);
    listButtons->addWidget(d->downButton);
    listLayout->addLayout(listButtons);
    layout->addWidget(listBox, 2);
    layout->addStretch();

    auto* bar = new QGroupBox(this);
    bar->setFlat(true);
    auto* barRow = new QHBoxLayout(bar);
    auto* help = new QPushButton(bar);
    help->setObjectName(QStringLiteral("WhatsThis"));
    help->setIcon(KyStyle::iconSet(QStyle::StandardPixmap(KyStyle::WhatsThisSmallPixmap)));
    help->setFixedHeight(20);
    help->setWhatsThis(tr(kyWhatsThisHelp));
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    // Without an interface, an action manager or the action, the button is still shown with its
    // own help text but has no shortcut and no click connection.
    if (KyAction* whatsThis = actions ? actions->findAction(QStringLiteral("KyWhatsThisAction")) : nullptr) {
        // The action's current shortcut comes first, and its default applies when that one is
        // empty.
        help->setShortcut(whatsThis->shortcut().isEmpty() ? whatsThis->getDefaultAccel() : whatsThis->shortcut());
        connect(help, &QPushButton::clicked, whatsThis, &QAction::trigger);
    }
    barRow->addWidget(help);
    barRow->addStretch();
    auto* accept = new QPushButton(tr("Accept"), bar);
    accept->setObjectName(QStringLiteral("Accept"));
    accept->setWhatsThis(tr("<b>Accept:</b><br>Save's the current settings and closes the dialog."));
    connect(accept, &QPushButton::clicked, this, &KyDynLodSettingsDlg::doAccept);
    auto* cancel = new QPushButton(tr("Cancel"), bar);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setWhatsThis(tr("<b>Close:</b><br>Click here to discard the current settings and close this dialog."));
    connect(cancel, &QPushButton::clicked, this, &KyDynLodSettingsDlg::doReject);
    barRow->addWidget(accept);
    barRow->addWidget(cancel);
    layout->addWidget(bar);
    setSizeGripEnabled(true);

    // The menus come first because showValues finds each button's text among the menu actions;
    // with empty menus the buttons would be blank. The last two calls set the enabled states,
    // which showing the values does not fully do.
    buildMenus();
    fillList();
    showValues();
    enablePanels();
    enableListButtons();
    // Opens at the layout's minimum, but no smaller than 370 by 400.
    const QSize minimum = layout->minimumSize();
    resize(qMax(minimum.width(), 370), qMax(minimum.height(), 400));
}

// Defaulted here, where Private is a complete type.
KyDynLodSettingsDlg::~KyDynLodSettingsDlg() = default;

// The reference is into the dialog, so it has to be read or copied before the dialog is destroyed.
// The level fields are positions in the edited list, which still counts the levels marked as
// deleted.
const KyDynLodSettings& KyDynLodSettingsDlg::getValues() const
{
    return d->values;
}

// Makes a button with its own menu. The menu is the button's child, which is how
// levelMenuButtonUpdate gets from one to the other. The text given here is a placeholder that
// showValues replaces.
QPushButton* KyDynLodSettingsDlg::levelButton(const QString& objectName, const QString& text,
                                              void (KyDynLodSettingsDlg::*chosen)(int))
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    // Push buttons in a dialog are auto-default unless told otherwise; switching that off keeps
    // Return from opening a level menu.
    button->setAutoDefault(false);
    button->setDefault(false);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    // Rebuilding at each opening means the menu shows the list's current names and deletion marks.
    connect(menu, &QMenu::aboutToShow, this, &KyDynLodSettingsDlg::levelMenuBuild);
    // The chosen slot gets the list position that buildMenu stored in the action.
    connect(menu, &QMenu::triggered, this, [this, chosen](QAction* action) { (this->*chosen)(action->data().toInt()); });
    return button;
}

void KyDynLodSettingsDlg::doAccept()
{
    done(QDialog::Accepted);
}

void KyDynLodSettingsDlg::doReject()
{
    done(QDialog::Rejected);
}

// Escape and a request to close the window arrive here and not in doReject; the result is Rejected
// either way.
void KyDynLodSettingsDlg::reject()
{
    QDialog::reject();
}

// The panels are switched by hand because a click on a radio button does not enable or disable
// them.
void KyDynLodSettingsDlg::dynLodTypeChanged(int radioSel)
{
    d->values.switchType = radioSel;
    enablePanels();
}

// Deleted levels stay in the menu, greyed out, so an action's data equals its list position. With
// Base, Mid and Low and Mid deleted, the data are 0, 1 and 2, and only 1 cannot be chosen.
void KyDynLodSettingsDlg::buildMenu(QMenu* menu) const
{
    menu->clear();
    const QList<KyDynLodLevelItem*>& levels = d->levels();
    for (int i = 0; i < levels.size(); ++i) {
        QAction* action = menu->addAction(levels.at(i)->name);
        action->setData(i);
        action->setEnabled(!levels.at(i)->deleted);
    }
}

void KyDynLodSettingsDlg::buildMenus()
{
    for (const auto& choice : d->choices())
        buildMenu(choice.first->menu());
}

// One slot serves the six menus and finds the one being opened through sender(); a call without a
// signal behind it does nothing.
void KyDynLodSettingsDlg::levelMenuBuild()
{
    if (auto* menu = qobject_cast<QMenu*>(sender()))
        buildMenu(menu);
}

// Looks the text up by the position stored in the actions, so the menu must have been built from
// the current list. A position that no action carries leaves the button blank.
void KyDynLodSettingsDlg::levelMenuButtonUpdate(QMenu* srcMenu, int menuId)
{
    auto* button = srcMenu ? qobject_cast<QPushButton*>(srcMenu->parent()) : nullptr;
    if (!button)
        return;
    QString text;
    for (const QAction* action : srcMenu->actions()) {
        if (action->data().toInt() == menuId) {
            text = action->text();
            break;
        }
    }
    button->setText(text);
}

// Like the other menu slots, this changes the working copy and the button's text; the mesh itself
// is not switched.
void KyDynLodSettingsDlg::simpleChangedView(int menuId)
{
    d->values.viewMeshIdx = menuId;
    levelMenuButtonUpdate(d->viewButton->menu(), menuId);
}

void KyDynLodSettingsDlg::simpleChangedRender(int menuId)
{
    d->values.renderMeshIdx = menuId;
    levelMenuButtonUpdate(d->renderButton->menu(), menuId);
}

// Menu0, Menu1 and Menu2 stand for the near, middle and far range, as do Dist0, Dist1 and Dist2
// below.
void KyDynLodSettingsDlg::advancedChangedMenu0(int menuId)
{
    d->values.nearMeshIdx = menuId;
    levelMenuButtonUpdate(d->nearButton->menu(), menuId);
}

void KyDynLodSettingsDlg::advancedChangedMenu1(int menuId)
{
    d->values.middleMeshIdx = menuId;
    levelMenuButtonUpdate(d->middleButton->menu(), menuId);
}

void KyDynLodSettingsDlg::advancedChangedMenu2(int menuId)
{
    d->values.farMeshIdx = menuId;
    levelMenuButtonUpdate(d->farButton->menu(), menuId);
}

// sender() is null when no signal is being delivered to the dialog, so a plain call leaves the
// distance as it was. The same holds for the other two distance slots.
void KyDynLodSettingsDlg::advancedChangedDist0()
{
    if (sender())
        d->values.nearDistance = d->nearEdit->text().toInt();
}

void KyDynLodSettingsDlg::advancedChangedDist1()
{
    if (sender())
        d->values.middleDistance = d->middleEdit->text().toInt();
}

void KyDynLodSettingsDlg::advancedChangedDist2()
{
    if (sender())
        d->values.farDistance = d->farEdit->text().toInt();
}

void KyDynLodSettingsDlg::manipToggled(bool onOff)
{
    d->values.manipEnabled = onOff;
}

void KyDynLodSettingsDlg::manipChangedMenu(int menuId)
{
    d->values.manipMeshIdx = menuId;
    levelMenuButtonUpdate(d->manipButton->menu(), menuId);
}

// Makes one row per level, deleted ones included, so that row number and list position agree. The
// selection goes back to the base in row 0, and a caller that wants another row must select it
// afterwards.
void KyDynLodSettingsDlg::fillList()
{
    d->list->clear();
    const QList<KyDynLodLevelItem*>& levels = d->levels();
    for (int i = 0; i < levels.size(); ++i) {
        const KyDynLodLevelItem* level = levels.at(i);
        // The parentheses are display only; the level's name is not changed.
        auto* row = new QTreeWidgetItem(d->list, {level->deleted ? QStringLiteral("(%1)").arg(level->name) : level->name});
        row->setData(0, kyPositionRole, i);
        // A deleted level can no longer be picked, so the commands cannot be aimed at it by a
        // click.
        if (level->deleted)
            row->setFlags(row->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    d->list->clearSelection();
    if (QTreeWidgetItem* first = d->list->topLevelItem(0)) {
        d->list->setCurrentItem(first);
        first->setSelected(true);
    }
}

// Writes the working copy into the widgets without calling the slots: setChecked on the radio
// button does not emit idClicked, and setText does not emit editingFinished. The panels are not
// updated here; enablePanels does that.
void KyDynLodSettingsDlg::showValues()
{
    // No button has the id of an unknown switch type, and in that case the radio buttons are left
    // as they are.
    if (QAbstractButton* radio = d->typeGroup->button(d->values.switchType))
        radio->setChecked(true);
    d->farEdit->setText(QString::number(d->values.farDistance));
    d->middleEdit->setText(QString::number(d->values.middleDistance));
    d->nearEdit->setText(QString::number(d->values.nearDistance));
    {
        // setChecked would emit toggled and so run manipToggled. With the signal blocked, the box
        // still enables or disables its own children.
        const QSignalBlocker blocker(d->manipGroup);
        d->manipGroup->setChecked(d->values.manipEnabled);
    }
    for (const auto& choice : d->choices())
        levelMenuButtonUpdate(choice.first->menu(), *choice.second);
}

// A switch type other than Simple counts as advanced here, so exactly one panel is enabled.
void KyDynLodSettingsDlg::enablePanels()
{
    d->simplePanel->setEnabled(d->values.switchType == KyDynLodSettings::Simple);
    d->advancedPanel->setEnabled(d->values.switchType != KyDynLodSettings::Simple);
}

// Starts with the four buttons on and takes away what the row does not allow. With four rows, row
// 0 keeps only Rename, row 1 loses Move Up, row 2 keeps all four and row 3 loses Move Down.
void KyDynLodSettingsDlg::enableListButtons()
{
    QTreeWidgetItem* current = d->list->currentItem();
    const QList<QPushButton*> all = {d->deleteButton, d->renameButton, d->upButton, d->downButton};
    for (QPushButton* b : all)
        b->setEnabled(current != nullptr);
    if (!current)
        return;
    const int row = d->list->indexOfTopLevelItem(current);
    const int rows = d->list->topLevelItemCount();
    // The base can be neither deleted nor moved. With fewer than three rows there is at most one
    // level beside it, which then cannot be deleted and has nothing to change places with.
    if (row == 0 || rows < 3) {
        d->deleteButton->setEnabled(false);
        d->upButton->setEnabled(false);
        d->downButton->setEnabled(false);
    }
    // Moving row 1 up would put it in front of the base.
    if (row == 1)
        d->upButton->setEnabled(false);
    if (row == rows - 1)
        d->downButton->setEnabled(false);
}

// The argument is not needed, as enableListButtons asks the list for its current item.
void KyDynLodSettingsDlg::listSelChanged(QTreeWidgetItem*)
{
    enableListButtons();
}

// The base may be renamed too, so position 0 is accepted here, unlike in the delete and move
// commands.
void KyDynLodSettingsDlg::listCmdRename()
{
    QTreeWidgetItem* current = d->list->currentItem();
    QList<KyDynLodLevelItem*>& levels = d->levels();
    const int position = current ? current->data(0, kyPositionRole).toInt() : -1;
    if (position < 0 || position >= levels.size())
        return;
    const QString answer = KyMessageService::getText(QApplication::activeModalWidget(), tr("Change LOD Mesh Level Name"),
                                                     tr("Enter the new name for the LOD mesh level:"),
                                                     levels.at(position)->name);
    // An empty answer keeps the old name, so a level cannot end up nameless through this command.
    if (answer.isEmpty())
        return;
    levels.at(position)->name = answer;
    // Changing the row in place keeps the selection, which fillList would move to the base.
    current->setText(0, answer);
    // The menus take over the new name first, then showValues copies it to the buttons that show
    // this level.
    buildMenus();
    showValues();
}

// Marks the level instead of removing it, so the positions of the others, and with them the
// remaining choices, stay valid.
void KyDynLodSettingsDlg::listCmdDelete()
{
    QTreeWidgetItem* current = d->list->currentItem();
    QList<KyDynLodLevelItem*>& levels = d->levels();
    const int position = current ? current->data(0, kyPositionRole).toInt() : -1;
    if (position <= 0 || position >= levels.size())
        return;
    levels.at(position)->deleted = true;
    // A choice of the deleted level falls back to the base. Deleting position 1 with the view
    // choice at 1 and the far choice at 2 gives 0 and 2.
    for (const auto& choice : d->choices()) {
        if (*choice.second == position)
            *choice.second = 0;
    }
    fillList();
    buildMenus();
    showValues();
    // fillList has made the base current, so Delete is now off until another row is picked.
    enableListButtons();
}

// Moves the current level by step, which the two callers give as -1 or 1. With no current row, a
// is -1 and the range test below ends the call.
void KyDynLodSettingsDlg::moveCurrent(int step)
{
    QTreeWidgetItem* current = d->list->currentItem();
    QList<KyDynLodLevelItem*>& levels = d->levels();
    const int a = current ? current->data(0, kyPositionRole).toInt() : -1;
    const int c = a + step;
    // The base stays first.
    if (a <= 0 || c <= 0 || a >= levels.size() || c >= levels.size())
        return;
    levels.move(a, c);
    fillList();
    // fillList has selected the base, so the moved level is selected again at its new row, which
    // lets the user press the same button repeatedly.
    d->list->clearSelection();
    if (QTreeWidgetItem* moved = d->list->topLevelItem(c)) {
        d->list->setCurrentItem(moved);
        moved->setSelected(true);
    }
    // A move by one place swaps two neighbours, so exchanging a and c in the choices is enough; a
    // longer step would also shift the levels in between. Moving 2 up to 1 turns choice 2 into 1
    // and 1 into 2, and leaves 0 alone. The else keeps a choice just changed to c from being
    // changed back.
    for (const auto& choice : d->choices()) {
        if (*choice.second == a)
            *choice.second = c;
        else if (*choice.second == c)
            *choice.second = a;
    }
    buildMenus();
    showValues();
    enableListButtons();
}

void KyDynLodSettingsDlg::listCmdMoveUp()
{
    moveCurrent(-1);
}

void KyDynLodSettingsDlg::listCmdMoveDn()
{
    moveCurrent(1);
}
