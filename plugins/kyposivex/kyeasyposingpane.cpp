/*
 * Builds the tool's option pane and passes each change of a control to the posing tool or to the
 * pose data of the selected nodes. Pin, drag, gizmo, speed and draw settings live in the tool,
 * while stiffness and mass live in each node's data. The tool and the selection hold the truth:
 * every paint runs refresh(), which reads most controls back from them, so code that changes data
 * behind the controls calls update(). A stiffness write made while refresh() runs is ignored. The
 * current settings can also be written out as a script that calls this pane's own methods.
 */
#include "kyeasyposingpane.h"

#include "bonedynamicsset.h"
#include "kyeasyposedata.h"
#include "kyeasyposingtool.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kyoutofmemory.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "interface/kyfloatslider.h"
#include "interface/kyintslider.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <new>

namespace {

// Ratio of the stiffness kept in the pose data to the figure on the slider. setStiffness()
// multiplies by it and refresh() divides by it, so both must use the same factor: a slider at 2
// stores 50, and a stored 50 shows as 2.
constexpr float kyStiffnessScale = 25.0f;
constexpr int kyRowHeight = 20;

// The pose data of the selected nodes, in selection order.
QList<KyEasyPoseData*> kySelectedPoseData()
{
    // The scene is tested in the loop condition, so with no scene the list comes back empty. Nodes
    // without pose data are left out, so the list can be shorter than the selection.
    QList<KyEasyPoseData*> found;
    for (int i = 0; kyScene && i < kyScene->getNumSelectedNodes(); ++i)
        if (KyEasyPoseData* data = KyEasyPoseData::find(kyScene->getSelectedNode(i)))
            found.append(data);
    return found;
}

// The node's pose data, when it has any, takes the store's stiffness for its label back.
void kyResetStiffness(KyNode* node)
{
    // The store is asked only when the node has data, and a result of 0 or less leaves the current
    // stiffness alone. A positive result therefore also proves that data is not null. The store's
    // value is in the data's own unit and is not scaled: 500 from the store shows as 20 on the
    // slider.
    KyEasyPoseData* data = KyEasyPoseData::find(node);
    const float s = data ? BoneDynamicsSet::storeStiffnessFor(node->getLabel()) : 0.0f;
    if (s > 0.0f)
        data->setStiffness(s);
}

// Lays the given widgets side by side in one fixed-height row. Each pair is a widget and its
// stretch factor; 0 keeps a label at its natural width while a control with 1 takes the rest.
// Adding a widget to the layout makes the row its parent, whatever parent it was created with.
QWidget* kyRow(QWidget* parent, const QString& whatsThis, std::initializer_list<std::pair<QWidget*, int>> parts)
{
    auto* row = kyMadeOrThrow(new (std::nothrow) QWidget(parent));
    auto* layout = new QHBoxLayout(row);
    // A layout's default margins would eat into the 20 pixels of the row and squeeze its controls.
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& part : parts)
        layout->addWidget(part.first, part.second);
    row->setWhatsThis(whatsThis);
    row->setFixedHeight(kyRowHeight);
    return row;
}

// The position of an item in the list is the number the slots receive, so the order of items is
// part of the meaning and not just of the look.
QComboBox* kyCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = kyMadeOrThrow(new (std::nothrow) QComboBox(parent));
    combo->addItems(items);
    return combo;
}

QPushButton* kyButton(QWidget* parent, const QString& text, const QString& whatsThis)
{
    auto* button = kyMadeOrThrow(new (std::nothrow) QPushButton(text, parent));
    button->setWhatsThis(whatsThis);
    button->setFixedHeight(kyRowHeight);
    return button;
}

} // namespace

KyEasyPosingPane::KyEasyPosingPane(KyEasyPosingTool* tool, QWidget* parent)
    : QFrame(parent)
    , m_tool(tool)
{
    setObjectName(QStringLiteral("KinetropeOptions"));
    m_scroll = kyMadeOrThrow(new (std::nothrow) QScrollArea(this));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() hands it to the scroll area, which owns it from
    // then on. The scroll area does not resize it by default, so layoutGroups() sets its size.
    m_contents = kyMadeOrThrow(new (std::nothrow) QWidget);
    m_scroll->setWidget(m_contents);
    // The titles are only marked for translation here and are looked up by tr() in the loop below.
    // Their order fixes the group indices: 3 is the stiffness group, which refresh() shows and
    // hides and stiffnessGroup() returns.
    const char* titles[4] = {QT_TR_NOOP("Pinning Options"), QT_TR_NOOP("Dragging Options"),
                             QT_TR_NOOP("Drawing Options"), QT_TR_NOOP("Selected Bone Stiffness Properties")};
    QVBoxLayout* layouts[4];
    for (int i = 0; i < 4; ++i) {
        m_groups[i] = kyMadeOrThrow(new (std::nothrow) QGroupBox(tr(titles[i]), m_contents));
        layouts[i] = new QVBoxLayout(m_groups[i]);
    }

    QWidget* g = m_groups[0];
    QPushButton* toggle = kyButton(g, tr("Toggle Pins"),
        tr("<b>Toggle Pins:</b><br>Click here (or press the spacebar) to toggle the pinned state of selected bones.<br><br>"
           "Selected bones that are not pinned become anchored to their current location. Conversely, bones that are "
           "selected and pinned are re-enabled to freely participate in dragging operations."));
    QPushButton* unpin = kyButton(g, tr("Un-Pin All"),
        tr("<b>Un-Pin All:</b><br>Click here (or double click an empty area in the viewport) to remove any pins that "
           "are currently active.<br><br>Any bones that are pinned are re-enabled to freely participate in dragging "
           "operations."));
    // Indices 0, 1 and 2 match the model's pinPosition: origin, end, both. Reordering the items
    // would change what a choice means.
    m_pinPosition = kyCombo(g, {tr("Pin at Origin"), tr("Pin at End"), tr("Pin at Both")});
    layouts[0]->addWidget(toggle);
    layouts[0]->addWidget(unpin);
    layouts[0]->addWidget(kyRow(g,
        tr("<b>Pin Position:</b><br>Click here to choose where to pin selected bones.<ul><li><b>Pin at Origin:</b> Sets "
           "the pin position at the bone origin; the joint.</li><li><b>Pin at End:</b> Sets the pin position at the bone "
           "end; typically the child joint.</li><li><b>Pin at Both:</b> Sets the pin position at both, bone origin and "
           "end.</li></ul>"),
        {{kyMadeOrThrow(new (std::nothrow) QLabel(tr("Pin Position:"), g)), 0}, {m_pinPosition, 1}}));

    g = m_groups[1];
    // The order follows the model's HandleKind: centre 0, origin 1, end 2. It differs from the pin
    // list, where the origin is 0.
    m_dragPosition = kyCombo(g, {tr("Drag at Center"), tr("Drag at Origin"), tr("Drag at End")});
    m_gizmo = kyCombo(g, {tr("Off"), tr("On")});
    layouts[1]->addWidget(kyRow(g,
        tr("<b>Drag Position:</b><br>Click here to choose where to drag selected bones from.<ul><li><b>Drag at "
           "Center:</b> Drag the bone from the center of its bounding box.</li><li><b>Drag at Origin:</b> Drag the bone "
           "from its origin; the joint.</li><li><b>Drag at End:</b> Drag the bone from its end; typically the child "
           "joint.</li></ul>"),
        {{kyMadeOrThrow(new (std::nothrow) QLabel(tr("Drag Position:"), g)), 0}, {m_dragPosition, 1}}));
    layouts[1]->addWidget(kyRow(g,
        tr("<b>Transform Gizmo:</b><br>Click here to choose whether to display the transform gizmo.<ul><li><b>None:</b> "
           "Do not display the transform gizmo.</li><li><b>Translate:</b> Displays the translation gizmo, allowing you "
           "to selectively constrain movement to a specific world space axis or plane (comprised of two "
           "axes).</li></ul>"),
        {{kyMadeOrThrow(new (std::nothrow) QLabel(tr("Transform Gizmo:"), g)), 0}, {m_gizmo, 1}}));

    g = m_groups[2];
    m_speed = kyMadeOrThrow(new (std::nothrow) KyIntSlider(g));
    // Speeds 1 to 100 stand for step sizes 0.0125 to 0.26 through stepSizeForSpeed().
    m_speed->setMinMax(1, 100);
    m_speed->setClamped(true);
    m_speed->setTextVisible(false);
    auto* fast = kyMadeOrThrow(new (std::nothrow) QLabel(tr("Fast  "), g));
    fast->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layouts[2]->addWidget(kyRow(g,
        tr("<b>Accurate/Fast Slider:</b><br>This slider controls how much the bones move for each update of the figure "
           "while dragging.<br><br>Adjusting the slider more toward \"Fast\" can result in more responsiveness, but it "
           "can also be less accurate since the difference between bone positions for each movement are larger, and "
           "inaccuracies can arise. Moving the slider more toward \"Accurate\" will give more accurate control, though "
           "movements may seem slow."),
        {{kyMadeOrThrow(new (std::nothrow) QLabel(tr("Accurate"), g)), 2}, {m_speed, 3}, {fast, 2}}));
    m_manipStyle = kyMadeOrThrow(new (std::nothrow) QCheckBox(tr("Use Manipulation Draw Style"), g));
    m_manipStyle->setWhatsThis(
        tr("<b>Use Manipulation Draw Style:</b><br>This checkbox controls whether the figure is automatically shown "
           "only as simple smooth-shaded, or wire frame boxes while a bone is being dragged.<br><br>This significantly "
           "speeds up the drawing time for the scene and makes dragging much more interactive. When this option is off, "
           "the normal draw style is used to draw the geometry of the figure. Another feature of using this mode is "
           "that while dragging, the smooth-shaded boxes are color-coded. Pinned bones are shown red, the bone being "
           "dragged is green, active bones are blue, and inactive bones are grey."));
    layouts[2]->addWidget(m_manipStyle);

    g = m_groups[3];
    m_stiffness = kyMadeOrThrow(new (std::nothrow) KyFloatSlider(g));
    // In the pose data's unit this range is 0.025 to 5000. The lower end stays above zero because
    // setStiffness() refuses a value that is not positive, and refresh() uses 0 to mean mixed
    // values.
    m_stiffness->setMinMax(0.001f, 200.0f);
    m_stiffness->setSensitivity(1.0f);
    m_stiffness->setTextEditable(true);
    m_stiffness->setClamped(true);
    layouts[3]->addWidget(kyRow(g,
        tr("<b>Stiffness:</b><br>This slider controls how stiff the joint is between the selected bone(s) and its/their "
           "parent(s).<br><br>For example, if you want an elbow to move more freely than a shoulder, then the stiffness "
           "on the lower arm should be set relatively low, and the stiffness on the upper arm should be set higher. "
           "Then, while dragging say, the hand, the elbow will bend more readily than the shoulder."),
        {{m_stiffness, 1}}));
    QPushButton* resetBone = kyButton(g, tr("Reset Bone Stiffness"),
        tr("<b>Reset a bone's stiffness value:</b><br>Click here to reset the stiffness value of selected bones.<br><br>"
           "Bones with higher stiffness values are less likely to bend when the figure isposed than bones with a lower "
           "setting. Bones such as the shins (knee joints) and the forearms (elbow joints) would have lower values so "
           "they will bend first."));
    QPushButton* resetFigure = kyButton(g, tr("Reset Figure Stiffness"),
        tr("<b>Reset all stiffness values:</b><br>Click here to reset the stiffness values of all the bones in the "
           "selected figure.<br><br>Bones with higher stiffness values are less likely to bend when the figure isposed "
           "than bones with a lower setting. Bones such as the shins (knee joints) and the forearms (elbow joints) would "
           "have lower values so they will bend first."));
    QPushButton* load = kyButton(g, tr("Load Stiffness File"),
        tr("<b>Load file containing stiffness values:</b><br>Click here to select a file containing stiffness values "
           "associated with the bones.<br><br>Once loaded, the new values will be applied to the selected figure."));
    layouts[3]->addWidget(resetBone);
    layouts[3]->addWidget(resetFigure);
    layouts[3]->addWidget(load);

    // The controls get their first values before any signal is connected, so filling them writes
    // nothing back. Connected earlier, the speed slider would send the tool a step size rounded to
    // its own grid and set the step count to 5. Without a tool, 0.15 gives a slider value of 56.
    m_speed->setValue(speedForStepSize(m_tool ? m_tool->getStepSize() : 0.15f));
    if (m_tool) {
        m_pinPosition->setCurrentIndex(m_tool->getPinPosition());
        m_dragPosition->setCurrentIndex(m_tool->getDragPosition());
        m_gizmo->setCurrentIndex(m_tool->getGizmo());
    }
    m_manipStyle->setChecked(m_tool ? m_tool->getUseManipDrawStyle() : true);

    connect(toggle, &QPushButton::clicked, this, &KyEasyPosingPane::togglePins);
    connect(unpin, &QPushButton::clicked, this, &KyEasyPosingPane::unPinAll);
    // activated fires when the user picks an item, not on setCurrentIndex(), so refresh() can set
    // the three combo boxes without calling these slots.
    connect(m_pinPosition, &QComboBox::activated, this, &KyEasyPosingPane::setPinPosition);
    connect(m_dragPosition, &QComboBox::activated, this, &KyEasyPosingPane::setDragPosition);
    connect(m_gizmo, &QComboBox::activated, this, &KyEasyPosingPane::setGizmo);
    connect(m_speed, &KyIntSlider::valueChanged, this, &KyEasyPosingPane::setSpeed);
    connect(m_manipStyle, &QCheckBox::toggled, this, &KyEasyPosingPane::setAutoManipMode);
    connect(m_stiffness, &KyFloatSlider::valueChanged, this, &KyEasyPosingPane::setStiffness);
    connect(resetBone, &QPushButton::clicked, this, &KyEasyPosingPane::resetBoneStiffness);
    connect(resetFigure, &QPushButton::clicked, this, &KyEasyPosingPane::resetFigrStiffness);
    connect(load, &QPushButton::clicked, this, &KyEasyPosingPane::selectStiffnessFile);
    if (kyApp)
        connect(kyApp, &KyApp::saveStateScript, this, &KyEasyPosingPane::saveState);
    // Comes last because the height of a group is taken from its layout's size hint, which is
    // right only once its rows are in it.
    layoutGroups();
}

KyEasyPosingPane::~KyEasyPosingPane() = default;

// Inverse of stepSizeForSpeed(). It rounds because the float division can land just below a whole
// number: 0.15 gives (0.15 - 0.01) / 0.0025, about 56, and a plain cast could turn 55.99999 into
// 55. The result is not limited to the slider's range.
int KyEasyPosingPane::speedForStepSize(float stepSize)
{
    return int(std::lround((stepSize - 0.01f) / 0.0025f));
}

// Linear, with 0.01 as the offset, so the step size stays above zero even at speed 0. Speed 56
// gives 0.15 and speed 100 gives 0.26.
float KyEasyPosingPane::stepSizeForSpeed(int speed)
{
    return float(speed) * 0.0025f + 0.01f;
}

KyIntSlider* KyEasyPosingPane::speedSlider() const
{
    return m_speed;
}

KyFloatSlider* KyEasyPosingPane::stiffnessSlider() const
{
    return m_stiffness;
}

QGroupBox* KyEasyPosingPane::stiffnessGroup() const
{
    return m_groups[3];
}

// Appends script text that finds the tool, gets its pane and calls the setters below by name, so
// renaming one of them must be matched in these strings. A null script is ignored.
void KyEasyPosingPane::saveState(KyScript* script)
{
    if (!script)
        return;
    script->addLine(QStringLiteral("\n/*********************************************************************/"), 0);
    script->addLine(QStringLiteral("// Kinetrope Tool State:\n"), 0);
    script->addLine(QStringLiteral("var o_kinetropeTool = MainWindow.getViewportMgr().findTool( \"KyEasyPosingTool\" );"), 0);
    script->addLine(QStringLiteral("var o_kinetropePane;"), 0);
    script->addLine(QStringLiteral("if( o_kinetropeTool != undefined )"), 0);
    script->addLine(QStringLiteral("\to_kinetropePane = o_kinetropeTool.getPane();"), 0);
    script->addLine(QStringLiteral("if( o_kinetropePane != undefined ) {"), 0);
    // Without a tool the script block is still opened and closed, with nothing in it, so the text
    // stays well formed.
    if (m_tool) {
        script->addLine(QStringLiteral("\to_kinetropePane.setAutoManipMode( %1 );")
                            .arg(m_tool->getUseManipDrawStyle() ? QStringLiteral("true") : QStringLiteral("false")), 0);
        script->addLine(QStringLiteral("\to_kinetropePane.setDragPosition( %1 );").arg(m_tool->getDragPosition()), 0);
        script->addLine(QStringLiteral("\to_kinetropePane.setPinPosition( %1 );").arg(m_tool->getPinPosition()), 0);
        script->addLine(QStringLiteral("\to_kinetropePane.setGizmo( %1 );").arg(m_tool->getGizmo()), 0);
        // The step size is saved as a slider value, so it returns rounded to a multiple of 0.0025
        // above 0.01. The script restores it through setSpeedOption(), which moves the slider as
        // well.
        script->addLine(QStringLiteral("\to_kinetropePane.setSpeedOption( %1 );")
                            .arg(speedForStepSize(m_tool->getStepSize())), 0);
        script->addLine(QStringLiteral("\to_kinetropePane.update();"), 0);
    }
    script->addLine(QStringLiteral("}\n"), 0);
}

void KyEasyPosingPane::setDragPosition(int position)
{
    if (m_tool)
        m_tool->setDragPosition(position);
}

void KyEasyPosingPane::setPinPosition(int position)
{
    if (m_tool)
        m_tool->setPinPosition(position);
}

void KyEasyPosingPane::setAutoManipMode(bool onOff)
{
    if (m_tool)
        m_tool->setUseManipDrawStyle(onOff);
}

void KyEasyPosingPane::setGizmo(int gizmo)
{
    if (m_tool)
        m_tool->setGizmo(gizmo);
}

// Touches only the slider; the tool gets the new step size through the slider's valueChanged
// signal and setSpeed(). It is not the same as setSpeedOptions(), which passes its argument
// straight to the tool and leaves the slider where it is.
void KyEasyPosingPane::setSpeedOption(int speed)
{
    m_speed->setValue(speed);
}

void KyEasyPosingPane::setHoldDrag(bool onOff)
{
    if (m_tool)
        m_tool->setHoldDrag(onOff);
}

void KyEasyPosingPane::setDragMode(int gizmo)
{
    if (m_tool)
        m_tool->setDragMode(gizmo);
}

void KyEasyPosingPane::setSpeedOptions(int option)
{
    if (m_tool)
        m_tool->setSpeedOption(option);
}

void KyEasyPosingPane::togglePins()
{
    if (m_tool)
        m_tool->togglePins(KyEasyPosingTool::activeView());
}

void KyEasyPosingPane::unPinAll()
{
    if (m_tool)
        m_tool->unPinAll(KyEasyPosingTool::activeView());
}

void KyEasyPosingPane::setNumSteps(int steps)
{
    if (m_tool)
        m_tool->setNumSteps(steps);
}

void KyEasyPosingPane::setStepSize(float size)
{
    if (m_tool)
        m_tool->setStepSize(size);
}

// Turns a slider value into the tool's step size and also sets the step count to 5, replacing a
// count given earlier through setNumSteps().
void KyEasyPosingPane::setSpeed(int speed)
{
    if (!m_tool)
        return;
    m_tool->setNumSteps(5);
    m_tool->setStepSize(stepSizeForSpeed(speed));
}

// Takes whole numbers in units of 1/100000: 10 gives 0.0001, the default cfm in the model's
// options.
void KyEasyPosingPane::setSpongy(int value)
{
    if (m_tool)
        m_tool->setCfm(float(value) / 100000.0f);
}

// Takes whole numbers in units of 1/1000: 500 gives 0.5, the default erp in the model's options.
void KyEasyPosingPane::setSpringy(int value)
{
    if (m_tool)
        m_tool->setErp(float(value) / 1000.0f);
}

// Writes one stiffness to the data of every selected node that has some. Calls made while
// refresh() is filling the slider are dropped; otherwise merely showing a value could change it. A
// stored 6000 shows as 240, which would be clamped to 200 here and written back as 5000.
void KyEasyPosingPane::setStiffness(float stiffness)
{
    if (!m_tool || m_refreshing)
        return;
    const float value = std::clamp(stiffness, m_stiffness->getMin(), m_stiffness->getMax());
    // Written as a negated comparison so that NaN, which passes through the clamp, is refused too.
    if (!(kyStiffnessScale * value > 0.0f))
        return;
    for (KyEasyPoseData* data : kySelectedPoseData())
        data->setStiffness(kyStiffnessScale * value);
}

void KyEasyPosingPane::setMass(float mass)
{
    // The negated comparison turns away zero, negative values and NaN alike.
    if (!m_tool || !(mass > 0.0f))
        return;
    for (KyEasyPoseData* data : kySelectedPoseData())
        data->setMass(mass);
}

void KyEasyPosingPane::resetBoneStiffness()
{
    if (!m_tool)
        return;
    for (int i = 0; kyScene && i < kyScene->getNumSelectedNodes(); ++i)
        kyResetStiffness(kyScene->getSelectedNode(i));
    // Schedules a paint, and the paint's refresh() brings the new stiffness to the slider.
    update();
}

// Resets all bones of each figure that has a selected node; selected nodes without a skeleton are
// skipped. With several bones of one figure selected, that figure is handled once for each of
// them, which does no harm because the reset reads the same store value again and does not build
// on the last result.
void KyEasyPosingPane::resetFigrStiffness()
{
    if (!m_tool)
        return;
    for (int i = 0; kyScene && i < kyScene->getNumSelectedNodes(); ++i) {
        KyNode* node = kyScene->getSelectedNode(i);
        KySkeleton* figure = node ? node->getSkeleton() : nullptr;
        if (!figure)
            continue;
        QList<KyBone*> bones;
        figure->getAllBones(bones);
        for (KyBone* bone : bones)
            kyResetStiffness(bone);
    }
    update();
}

// Loads another stiffness store and applies it to the figures of the selected nodes. The reload
// has to come before the reset, because kyResetStiffness() takes its values from the store.
void KyEasyPosingPane::selectStiffnessFile()
{
    QString name = KyMessageService::getOpenFileName(QApplication::activeModalWidget(), tr("Choose an existing data file."),
                                                     BoneDynamicsSet::posivexFolder(), QStringLiteral("Data File(*.ksx)"));
    // An empty name means the dialog was cancelled, so the current store stays in use.
    if (name.isEmpty())
        return;
    const QFileInfo chosen(name);
    // Replaces only the last suffix: "walk.v2.txt" becomes "walk.v2.ksx", and "walk" becomes
    // "walk.ksx". The comparison is case-sensitive, so "walk.KSX" is changed to "walk.ksx" too.
    if (chosen.suffix() != QLatin1String("ksx"))
        name = chosen.path() + QLatin1Char('/') + chosen.completeBaseName() + QStringLiteral(".ksx");
    // Tested after the suffix is changed, since the resulting name may not be the file that was
    // picked in the dialog.
    if (!QFileInfo::exists(name)) {
        KyMessageService::warning(this, tr("File doesn't exist"),
                                  tr("The file you selected does not exist. Choose another file."));
        return;
    }
    BoneDynamicsSet::reload(name, false);
    if (m_tool) {
        resetFigrStiffness();
        update();
    }
}

void KyEasyPosingPane::refresh()
{
    // Stays set until the last line, so setStiffness() ignores signals that the slider sends
    // during the refresh. An early return added in between would have to clear it, or the slider
    // would stop working.
    m_refreshing = true;
    if (m_tool) {
        m_pinPosition->setCurrentIndex(m_tool->getPinPosition());
        m_dragPosition->setCurrentIndex(m_tool->getDragPosition());
        m_gizmo->setCurrentIndex(m_tool->getGizmo());
        m_manipStyle->setChecked(m_tool->getUseManipDrawStyle());
    }
    // The primary selection alone decides whether the stiffness group is shown; the value in it
    // comes from all selected nodes with pose data. If none has any, the slider keeps its last
    // state.
    if (qobject_cast<KyBone*>(kyScene ? kyScene->getPrimarySelection() : nullptr)) {
        m_groups[3]->show();
        const QList<KyEasyPoseData*> found = kySelectedPoseData();
        if (!found.isEmpty()) {
            // Ends as the shared slider value, or 0 when the values differ. Stored 50, 50 and 75
            // give 2, 2 and 3, so the third sets it to 0. A later 50 gives 2, which differs from
            // 0, so the mark stays.
            float common = found.first()->getStiffness() / kyStiffnessScale;
            for (const KyEasyPoseData* data : found)
                if (data->getStiffness() / kyStiffnessScale != common)
                    common = 0.0f;
            if (common == 0.0f) {
                m_stiffness->setIndeterminate(true);
            } else {
                m_stiffness->setIndeterminate(false);
                m_stiffness->setValue(common);
            }
        }
    } else {
        m_groups[3]->hide();
    }
    m_refreshing = false;
}

void KyEasyPosingPane::paintEvent(QPaintEvent* event)
{
    // Refreshing before the base class paints lets a plain update() serve as the request to read
    // the tool and the selection again.
    refresh();
    QFrame::paintEvent(event);
}

void KyEasyPosingPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutGroups();
}

// Stacks the groups that are not hidden from top to bottom, 5 pixels apart, and sizes the scrolled
// widget to hold them.
void KyEasyPosingPane::layoutGroups()
{
    m_scroll->setGeometry(rect());
    // Held at 0 so that a pane narrower than 20 pixels does not give a negative width.
    const int width = qMax(0, this->width() - 20);
    int y = 5;
    for (QGroupBox* group : m_groups) {
        if (group->isHidden())
            continue;
        // The size hint includes the layout's margins, so they are taken off and a fixed 31 pixels
        // added instead. A hint of 100 with margins of 9 and 9 gives 113; starting at y 5, the
        // next group then begins at 123.
        const int height = group->layout()->sizeHint().height() + 31 - group->layout()->contentsMargins().top()
                           - group->layout()->contentsMargins().bottom();
        group->setGeometry(5, y, width, height);
        y += height + 5;
    }
    m_contents->resize(width, y);
    // Scrolls back to the top, so each resize of the pane also resets the scroll position.
    m_scroll->ensureVisible(0, 0);
}
