/*
 * Lets the user pick, type or delete the name of a stored bone map, in a save and a load variant
 * chosen at construction. The result travels through CBvhShared::mapName, which follows the combo
 * box on each change of its text and is set once more on acceptance. The dialog itself neither
 * saves nor applies a map; only deletion reaches the store from here, through CBvhBoneMaps.
 */
#include "cpickmapdialog.h"

#include "cbvhbonemaps.h"
#include "cbvhshared.h"

#include "base/kyapp.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// Builds either variant: saving offers "New" to type a name, loading offers "Delete". The list is
// filled last, when the signals are already connected, so the first stored name becomes the
// current map name as soon as the dialog is made.
CPickMapDialog::CPickMapDialog(bool saveMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_saveMode(saveMode)
{
    setModal(true);
    setWindowTitle(saveMode ? tr("BVH Save Map") : tr("BVH Load Maps"));
    setFixedSize(300, 80);
    setSizeGripEnabled(false);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(11, 11, 11, 11);
    rows->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    rows->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    rows->addLayout(bottom);

    top->addWidget(new QLabel(tr("Stored Maps:")));
    m_maps = new QComboBox;
    m_maps->setEditable(false);
    m_maps->setDuplicatesEnabled(false);
    m_maps->setMaxVisibleItems(150);
    m_maps->setToolTip(saveMode ? tr("A list of stored maps. Select the map to replace, or press the 'New' button and type a name in this list.")
                                : tr("A list of stored maps. Select the map to load, or delete when no longer needed."));
    m_maps->setWhatsThis(saveMode
        ? QStringLiteral("<p>Saves the current mapping under a name: press 'New' to create a map, or pick a stored map "
                         "to replace it. The name shown at first is simply the first stored name, not the map in use.</p>")
        : QStringLiteral("<p>Applies a stored map to the list, or deletes a map no longer needed. The name shown at "
                         "first is simply the first stored name, not the map in use.</p>"));
    // Three signals feed one slot: a pick by the user, a change of the current text from any
    // source, and typing in the editable box. One change may arrive more than once, which does no
    // harm since the slot just assigns the text.
    connect(m_maps, &QComboBox::textActivated, this, &CPickMapDialog::newSavedMapName);
    connect(m_maps, &QComboBox::currentTextChanged, this, &CPickMapDialog::newSavedMapName);
    connect(m_maps, &QComboBox::editTextChanged, this, &CPickMapDialog::newSavedMapName);
    top->addWidget(m_maps);
    if (saveMode) {
        auto* fresh = new QPushButton(tr("New"));
        fresh->setToolTip(tr("Press this button, then type the name into the edit box at left."));
        fresh->setWhatsThis(QStringLiteral("Makes the list editable, so a new map name can be typed."));
        connect(fresh, &QPushButton::clicked, this, &CPickMapDialog::makeEditable);
        top->addWidget(fresh);
    } else {
        auto* remove = new QPushButton(tr("Delete"));
        remove->setToolTip(tr("Select a map from the list at left, then press this button to delete it."));
        remove->setWhatsThis(QStringLiteral("Deletes the map shown at left from the stored maps."));
        connect(remove, &QPushButton::clicked, this, &CPickMapDialog::deleteMap);
        top->addWidget(remove);
    }

    auto* ok = new QPushButton(saveMode ? tr("Save") : tr("Load"));
    ok->setDefault(true);
    ok->setToolTip(saveMode ? tr("Replace, or create a new map with the existing map data.")
                            : tr("Load, and apply the selected map to the list data."));
    if (saveMode)
        ok->setWhatsThis(QStringLiteral("Stores the mapping under the name; an existing map is only replaced after a question."));
    // Both variants end in the same slot; what happens with the name is not decided here.
    connect(ok, &QPushButton::clicked, this, &CPickMapDialog::saveAndExit);
    bottom->addWidget(ok);
    bottom->addSpacing(60);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setToolTip(saveMode ? tr("Cancel the 'Save Map' operation without changing the saved maps.")
                                : tr("Cancel the 'Load Map' operation and continue to use the existing list data."));
    if (saveMode)
        cancel->setWhatsThis(QStringLiteral("Leaves the saved maps unchanged."));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);

    fillList();
}

CPickMapDialog::~CPickMapDialog() = default;

QComboBox* CPickMapDialog::mapList() const
{
    return m_maps;
}

// Reloads the names. Emptying a filled box and adding names again also changes its text, so the
// current map name moves to the first stored one.
void CPickMapDialog::fillList()
{
    m_maps->clear();
    m_maps->addItems(CBvhBoneMaps::storedNames());
}

// Turns the list into an edit box, in the save variant only. The completer can be removed only
// after setEditable has made the line edit. With it, typing "Wa" next to a stored "Walk2" would be
// completed to that name, and a new shorter name would be hard to enter.
void CPickMapDialog::makeEditable()
{
    m_maps->setEditable(m_saveMode);
    if (m_saveMode)
        m_maps->setCompleter(nullptr);
}

void CPickMapDialog::newSavedMapName(const QString& string)
{
    CBvhShared::instance().mapName = string;
}

// Deletes the map shown and refills the list only if the deletion reports success; otherwise the
// list and its selection stay as they are.
void CPickMapDialog::deleteMap()
{
    if (CBvhBoneMaps::deleteMap(m_maps->currentText()))
        fillList();
}

// Takes the name from the box once more, because a box whose text never changed has sent no
// signal. With no stored maps and nothing typed, the name becomes empty.
void CPickMapDialog::saveAndExit()
{
    CBvhShared::instance().mapName = m_maps->currentText();
    accept();
}

// Opens the help page from the application's documentation folder; without an application object
// it does nothing.
void CPickMapDialog::showHelp()
{
    if (kyApp)
        kyApp->showURL(QStringLiteral("file://") + kyApp->getDocumentationPath() + QStringLiteral("/BVHImportExportREADME.htm"));
}
