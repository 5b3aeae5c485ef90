/*
 * Builds the editor window and connects a zone chosen by name to the curve view, which edits that
 * zone's own spline directly. Choosing a zone gives its spline to the view and saves a copy in
 * m_startingCopy; Undo All and reject() write that copy back. Scene signals refill the list of
 * names and close the editor when its zone is gone. The view holds a plain pointer to the spline,
 * so it has to be set to null before or as soon as the zone disappears.
 */
#include "kysplinedialog.h"

#include "kysplineview.h"

#include "base/kyapp.h"
#include "elements/kyscene.h"
#include "interface/kyhelpmgr.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"
#include "style/kystyle.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

KySplineDialog::KySplineDialog(QWidget* parent)
    : KyBasicDialog(parent, "Spline Editor")
{
    // A closed editor holds a GL context; nothing reopens it, so it goes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Warpfield Spline Editor"));
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    auto* grid = new QGridLayout;
    grid->setSpacing(margin);

    auto* label = new QLabel(tr("Warpfielder Field :"), this);
    label->setMaximumSize(KyStyle::metric(KyStyle::ButtonMinWidth, this), KyStyle::metric(KyStyle::ButtonHeight, this));
    grid->addWidget(label, 0, 0);
    m_zones = new QComboBox(this);
    m_zones->setObjectName(QStringLiteral("WarpFieldSplineSelectZone"));
    grid->addWidget(m_zones, 0, 1, 1, 2);

    auto* actionBox = new QGroupBox(tr("Action:"), this);
    actionBox->setObjectName(QStringLiteral("WarpFieldSplineAction"));
    auto* actionColumn = new QVBoxLayout(actionBox);
    auto* actions = new QButtonGroup(actionBox);
    actions->setExclusive(true);
    auto* move = new QRadioButton(tr("&Move"), actionBox);
    auto* insert = new QRadioButton(tr("&Insert"), actionBox);
    auto* remove = new QRadioButton(tr("Delete"), actionBox);
    // The ids equal the view's mode numbers, but nothing reads them here: the pressed handlers set
    // the mode.
    actions->addButton(move, 0);
    actions->addButton(insert, 1);
    actions->addButton(remove, 2);
    actionColumn->addWidget(move);
    actionColumn->addWidget(insert);
    actionColumn->addWidget(remove);
    move->setChecked(true);
    grid->addWidget(actionBox, 1, 0);

    auto* undoLastButton = new QPushButton(tr("Undo Last"), this);
    undoLastButton->setObjectName(QStringLiteral("WarpFieldSplineUndo"));
    auto* undoAllButton = new QPushButton(tr("Undo All"), this);
    undoAllButton->setObjectName(QStringLiteral("WarpFieldSplineUndoAll"));
    auto* showGrid = new QCheckBox(tr("Show &Grid"), this);
    showGrid->setObjectName(QStringLiteral("WarpFieldSplineShowGrid"));
    // Starts checked because the view starts with its grid shown; onGrid() flips the view's flag
    // and is not given the check state.
    showGrid->setChecked(true);
    grid->addWidget(undoLastButton, 4, 0);
    grid->addWidget(undoAllButton, 5, 0);
    grid->addWidget(showGrid, 6, 0);
    grid->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0);

    m_view = new KySplineView(this);
    m_view->setMinimumWidth(300);
    grid->addWidget(m_view, 1, 1, 7, 2);
    addLayout(grid);

    connect(move, &QRadioButton::pressed, this, &KySplineDialog::onSelectPoint);
    connect(insert, &QRadioButton::pressed, this, &KySplineDialog::onInsertPoint);
    connect(remove, &QRadioButton::pressed, this, &KySplineDialog::onDeletePoint);
    connect(showGrid, &QCheckBox::pressed, this, &KySplineDialog::onGrid);
    connect(undoLastButton, &QPushButton::pressed, this, &KySplineDialog::undoLast);
    connect(undoAllButton, &QPushButton::pressed, this, &KySplineDialog::undoAll);
    // activated is sent for a user's choice only, not for clear() or setCurrentIndex(), so
    // refilling the list leaves the view on its zone. For the same reason the constructor calls
    // onSelectionChanged() itself.
    connect(m_zones, &QComboBox::activated, this, &KySplineDialog::onSelectionChanged);
    connect(m_view, &KySplineView::splineChanged, this, &KySplineDialog::onSplineChanged);
    if (kyScene) {
        m_sceneConnections.append(connect(kyScene, &KyScene::nodeAdded, this, &KySplineDialog::onAddedNode));
        m_sceneConnections.append(connect(kyScene, &KyScene::nodeRemoved, this, &KySplineDialog::onRemovedNode));
        m_sceneConnections.append(connect(kyScene, &KyScene::sceneCleared, this, &KySplineDialog::onSceneCleared));
    }
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : {static_cast<QWidget*>(m_zones), static_cast<QWidget*>(undoLastButton),
                                static_cast<QWidget*>(undoAllButton), static_cast<QWidget*>(showGrid),
                                static_cast<QWidget*>(actionBox)})
            help->setOnlineHelp(widget);
    }

    // The list has to be filled first, as firstZoneEntry() looks its zones up by their text in the
    // combo box.
    refillZones();
    const int entry = firstZoneEntry();
    onSelectionChanged(entry);
    m_zones->setCurrentIndex(entry);
    if (m_view->getSpline())
        m_startingCopy = *m_view->getSpline();
    resize(minimumSizeHint().expandedTo(QSize(1, 1)));
}

KySplineDialog::~KySplineDialog()
{
    // Cut here, while the members still exist; left to ~QObject, the scene's connections would
    // outlast them.
    for (const QMetaObject::Connection& connection : std::as_const(m_sceneConnections))
        disconnect(connection);
}

KySplineView* KySplineDialog::getView() const
{
    return m_view;
}

KyWarpFieldZone* KySplineDialog::getCurrentZone() const
{
    return m_zone;
}

const KyNaturalSpline& KySplineDialog::getStartingCopy() const
{
    return m_startingCopy;
}

void KySplineDialog::onSelectPoint()
{
    m_view->setMode(0);
}

void KySplineDialog::onInsertPoint()
{
    m_view->setMode(1);
}

void KySplineDialog::onDeletePoint()
{
    m_view->setMode(2);
}

void KySplineDialog::onGrid()
{
    m_view->onGrid();
}

void KySplineDialog::refillZones()
{
    m_zones->clear();
    for (int i = 0; kyScene && i < kyScene->getNumNodes(); ++i) {
        if (auto* zone = qobject_cast<KyWarpFieldZone*>(kyScene->getNode(i)))
            m_zones->addItem(zone->objectName());
    }
}

// Finds the entry to open with, in two passes over the selection. A zone that is itself selected
// wins over one reached through a field or base, even if the field was selected first. With no
// match the answer is 0, also when the list is empty.
int KySplineDialog::firstZoneEntry() const
{
    if (!kyScene)
        return 0;
    const int count = kyScene->getNumSelectedNodes();
    for (int i = 0; i < count; ++i) {
        if (auto* zone = qobject_cast<KyWarpFieldZone*>(kyScene->getSelectedNode(i))) {
            const int entry = m_zones->findText(zone->objectName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (entry >= 0)
                return entry;
        }
    }
    for (int i = 0; i < count; ++i) {
        KyNode* node = kyScene->getSelectedNode(i);
        KyWarpField* field = qobject_cast<KyWarpField*>(node);
        // A base is not a field, so the cast above gave null for it and the field is taken from
        // the base instead.
        if (auto* base = qobject_cast<KyWarpFieldBase*>(node))
            field = base->getWarpField();
        KyWarpFieldZone* zone = field ? field->getZone() : nullptr;
        if (!zone)
            continue;
        const int entry = m_zones->findText(zone->objectName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            return entry;
    }
    return 0;
}

// Looks the zone up again by name, since the list stores no pointers. The view is emptied first,
// so a name that matches nothing leaves no spline being edited. The loop does not stop at a match:
// of several zones with one name, the last in the scene is used.
void KySplineDialog::onSelectionChanged(int index)
{
    const QString name = m_zones->itemText(index);
    m_view->setSpline(nullptr);
    m_zone = nullptr;
    for (int i = 0; kyScene && i < kyScene->getNumNodes(); ++i) {
        auto* zone = qobject_cast<KyWarpFieldZone*>(kyScene->getNode(i));
        if (!zone || zone->objectName() != name)
            continue;
        m_zone = zone;
        m_view->setSpline(zone->getSpline());
        // Undo All and Cancel therefore go back to this moment and to this zone only; edits made
        // to a zone chosen earlier stay.
        if (zone->getSpline())
            m_startingCopy = *zone->getSpline();
    }
}

void KySplineDialog::onAddedNode(KyNode*)
{
    refillZones();
}

void KySplineDialog::onRemovedNode(KyNode* node)
{
    if (node && node == m_zone.data()) {
        // The view lets go of the spline before the dialog closes, so reject() and the undo slots
        // find null and write nothing to the removed zone.
        m_view->setSpline(nullptr);
        m_zone = nullptr;
        done(0);
    }
    refillZones();
}

void KySplineDialog::onSceneCleared()
{
    // The view would otherwise point at a spline the clear freed.
    bool present = false;
    for (int i = 0; m_zone && kyScene && i < kyScene->getNumNodes() && !present; ++i)
        present = kyScene->getNode(i) == m_zone.data();
    // m_zone is a QPointer and turns null when the zone is destroyed, but the view's plain pointer
    // does not. A spline left in the view without a zone is therefore also a reason to close.
    if (!present && (m_zone || m_view->getSpline())) {
        m_view->setSpline(nullptr);
        m_zone = nullptr;
        done(0);
    }
    refillZones();
}

void KySplineDialog::onCopy()
{
    if (!m_view->getSpline())
        return;
    // The clipboard belongs to this dialog: a copied curve can be pasted into another zone, but is
    // gone when the editor closes.
    if (!m_clipboard)
        m_clipboard = std::make_unique<KyNaturalSpline>();
    *m_clipboard = *m_view->getSpline();
}

void KySplineDialog::onPaste()
{
    if (!m_clipboard || !m_zone || !m_zone->getSpline())
        return;
    *m_zone->getSpline() = *m_clipboard;
    // Setting the same pointer again refits the range and drops the selected point, whose index
    // may not exist in the pasted curve. m_startingCopy is untouched, so Undo All also takes back
    // a paste.
    m_view->setSpline(m_zone->getSpline());
}

void KySplineDialog::onSplineChanged()
{
}

// QDialog calls this for Escape and for the window's close button too, so those also drop the
// edits. The spline is restored before the base class closes the dialog.
void KySplineDialog::reject()
{
    if (KyNaturalSpline* spline = m_view->getSpline())
        *spline = m_startingCopy;
    KyBasicDialog::reject();
}

void KySplineDialog::undoAll()
{
    if (KyNaturalSpline* spline = m_view->getSpline())
        *spline = m_startingCopy;
    // The pointer is unchanged, but the call refits the range, clears the selection and repaints.
    m_view->setSpline(m_view->getSpline());
}

void KySplineDialog::undoLast()
{
    if (KyNaturalSpline* spline = m_view->getSpline())
        *spline = m_view->getLastCopy();
    m_view->setSpline(m_view->getSpline());
}
