/*
 * Builds the tab's check boxes and radio buttons and moves their states to and from boolean keys
 * of the export settings. setOptions() loads the widgets, getOptions() reads them back, and
 * applyPreset() overwrites them from one of six fixed sets; the widgets themselves hold the state
 * between these calls. The group naming and the map handling are exclusive choices spread over
 * several keys, of which getOptions() sets at most one per choice to true.
 */
#include "kyobjexportadvoptions.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// What a preset's program reads: object statements, the group naming, normals, UVs, surfaces,
// the library and its maps (0 none, 1 collected, 2 converted).
struct KyObjAdvancedSet
{
    bool objects;
    // True picks surface names for the groups, false node names; no set picks one of the other two
    // namings.
    bool surfaceGroups;
    bool normals;
    bool uvs;
    bool surfaces;
    bool library;
    int maps;
};

// Sets A and B differ only in the library, and F differs from B only in collecting the maps.
constexpr KyObjAdvancedSet kyObjSetA{true, false, true, true, true, false, 0};
constexpr KyObjAdvancedSet kyObjSetB{true, false, true, true, true, true, 0};
constexpr KyObjAdvancedSet kyObjSetC{false, true, true, true, true, true, 2};
constexpr KyObjAdvancedSet kyObjSetD{false, false, false, false, false, false, 0};
constexpr KyObjAdvancedSet kyObjSetE{false, false, false, true, true, true, 0};
constexpr KyObjAdvancedSet kyObjSetF{true, false, true, true, true, true, 1};

QGroupBox* kyObjCheckableBox(const QString& title, const char* name, int margin, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCheckable(true);
    // kyObjRadio() adds its buttons through box->layout(), so the layout has to exist before the
    // first button is made.
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margin, margin, margin, margin);
    return box;
}

QRadioButton* kyObjRadio(const QString& text, const char* name, QGroupBox* box, QButtonGroup* group, int id)
{
    auto* button = new QRadioButton(text, box);
    button->setObjectName(QString::fromLatin1(name));
    box->layout()->addWidget(button);
    group->addButton(button, id);
    return button;
}

QCheckBox* kyObjCheck(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

KyObjExportAdvOptions::KyObjExportAdvOptions(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("Advanced"), parent, "OBJExAdvTab")
{
    const int margin = std::max(0, style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase), nullptr, this));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(margin);

    m_swapYZ = kyObjCheck(tr("Swap Y and Z Orientation"), "OBJSwapYZ", this);
    m_uvs = kyObjCheck(tr("Write UV Coordinates"), "OBJExUVs", this);
    m_normals = kyObjCheck(tr("Write Normals"), "OBJExNormals", this);
    m_objects = kyObjCheck(tr("Write Object Statements"), "OBJExObjects", this);
    int row = 0;
    for (QCheckBox* box : {m_swapYZ, m_uvs, m_normals, m_objects})
        grid->addWidget(box, row++, 0, 1, 3);

    m_groups = kyObjCheckableBox(tr("Write Groups"), "OBJExGroups", margin, this);
    m_groupButtons = new QButtonGroup(m_groups);
    m_groupButtons->setExclusive(true);
    m_groupGeom = kyObjRadio(tr("Use Existing Groups"), "OBJExGeomGroups", m_groups, m_groupButtons, 1);
    m_groupNodes = kyObjRadio(tr("Use Node Name(s)"), "OBJExNodeGroups", m_groups, m_groupButtons, 2);
    m_groupSurfaces = kyObjRadio(tr("Use Surface Name(s)"), "OBJExSurfaceGroups", m_groups, m_groupButtons, 3);
    m_groupSingle = kyObjRadio(tr("Use Figure Name(s)"), "OBJExObjectGroups", m_groups, m_groupButtons, 4);
    grid->addWidget(m_groups, row++, 0, 1, 3);

    m_surfaces = kyObjCheckableBox(tr("Write Surfaces"), "OBJExSurfaces", margin, this);
    // As a child of the surfaces box, the library box is disabled with its map buttons when
    // surfaces are unchecked.
    m_library = kyObjCheckableBox(tr("Write Material Library"), "OBJExMatLibrary", 0, m_surfaces);
    m_surfaces->layout()->addWidget(m_library);
    m_mapButtons = new QButtonGroup(m_library);
    m_mapButtons->setExclusive(true);
    m_noMaps = kyObjRadio(tr("No Maps"), "OBJExNoMaps", m_library, m_mapButtons, 0);
    m_collectMaps = kyObjRadio(tr("Collect Maps"), "OBJExCollectMaps", m_library, m_mapButtons, 1);
    m_convertMaps = kyObjRadio(tr("Convert Maps (for Cirrane)"), "OBJExConvertMaps", m_library, m_mapButtons, 2);
    grid->addWidget(m_surfaces, row++, 0, 1, 3);
    // The widgets fill rows 0 to 5, so the stretch falls on the empty row 6, which takes the spare
    // height and keeps the rest at the top.
    grid->setRowStretch(row, 100);

    // Without an application object or a help manager the tab is still built, just without online
    // help.
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 m_swapYZ, m_uvs, m_normals, m_objects, m_groups, m_groupGeom, m_groupNodes, m_groupSurfaces,
                 m_groupSingle, m_surfaces, m_library, m_noMaps, m_collectMaps, m_convertMaps})
            help->setOnlineHelp(widget);
    }
}

KyObjExportAdvOptions::~KyObjExportAdvOptions() = default;

void KyObjExportAdvOptions::setOptions(const KyFileIOSettings& o)
{
    m_swapYZ->setChecked(o.getBoolValue(QStringLiteral("SwapYZ"), false));
    m_objects->setChecked(o.getBoolValue(QStringLiteral("WriteO"), false));
    m_groups->setChecked(o.getBoolValue(QStringLiteral("WriteG"), true));
    // An exclusive group ignores setChecked(false) on its checked button, and setChecked(true)
    // unchecks the others, so the last true key in this order wins. With GroupGeom missing, hence
    // true, and GroupNodes true, the node button ends up checked.
    m_groupGeom->setChecked(o.getBoolValue(QStringLiteral("GroupGeom"), true));
    m_groupNodes->setChecked(o.getBoolValue(QStringLiteral("GroupNodes"), false));
    m_groupSurfaces->setChecked(o.getBoolValue(QStringLiteral("GroupSurfaces"), false));
    m_groupSingle->setChecked(o.getBoolValue(QStringLiteral("GroupSingle"), false));
    m_normals->setChecked(o.getBoolValue(QStringLiteral("WriteVN"), false));
    m_uvs->setChecked(o.getBoolValue(QStringLiteral("WriteVT"), true));
    m_surfaces->setChecked(o.getBoolValue(QStringLiteral("WriteUsemtl"), true));
    m_library->setChecked(o.getBoolValue(QStringLiteral("WriteMtllib"), false));
    // Converting takes precedence when both map keys are true.
    if (o.getBoolValue(QStringLiteral("ConvertMaps"), false)) {
        m_convertMaps->setChecked(true);
    } else if (o.getBoolValue(QStringLiteral("CollectMaps"), false)) {
        m_collectMaps->setChecked(true);
    } else {
        m_noMaps->setChecked(true);
    }
}

// Writes each key that setOptions() reads, so no earlier value of these stays in o. Unchecking a
// group box only disables the buttons inside it, so the naming and map choices are stored even
// when WriteG or WriteMtllib is false.
void KyObjExportAdvOptions::getOptions(KyFileIOSettings& o)
{
    o.setBoolValue(QStringLiteral("SwapYZ"), m_swapYZ->isChecked());
    o.setBoolValue(QStringLiteral("WriteO"), m_objects->isChecked());
    o.setBoolValue(QStringLiteral("WriteG"), m_groups->isChecked());
    o.setBoolValue(QStringLiteral("GroupNodes"), m_groupNodes->isChecked());
    o.setBoolValue(QStringLiteral("GroupSurfaces"), m_groupSurfaces->isChecked());
    o.setBoolValue(QStringLiteral("GroupSingle"), m_groupSingle->isChecked());
    o.setBoolValue(QStringLiteral("GroupGeom"), m_groupGeom->isChecked());
    o.setBoolValue(QStringLiteral("WriteVN"), m_normals->isChecked());
    o.setBoolValue(QStringLiteral("WriteVT"), m_uvs->isChecked());
    o.setBoolValue(QStringLiteral("WriteUsemtl"), m_surfaces->isChecked());
    o.setBoolValue(QStringLiteral("WriteMtllib"), m_library->isChecked());
    // No Maps has no key of its own: it is stored as both of these being false, which setOptions()
    // turns back into that button.
    o.setBoolValue(QStringLiteral("CollectMaps"), m_collectMaps->isChecked());
    o.setBoolValue(QStringLiteral("ConvertMaps"), m_convertMaps->isChecked());
}

void KyObjExportAdvOptions::applyPreset(KyObjExport::ExportPreset preset)
{
    // Maya, for example, leads to set B: no axis swap, object statements, groups by node name,
    // normals, UVs, surfaces, and a library with No Maps.
    const KyObjAdvancedSet* set = nullptr;
    switch (preset) {
    case Blender:
    case Cinema4D:
    case Lightwave:
    case Mirai:
        set = &kyObjSetA;
        break;
    case Movrane:
    case Facetta:
    case Max:
    case Maya:
    case Modo:
        set = &kyObjSetB;
        break;
    case Cirrane:
        set = &kyObjSetC;
        break;
    case Shapequill:
        set = &kyObjSetD;
        break;
    case Poser:
        set = &kyObjSetE;
        break;
    case Silo:
        set = &kyObjSetF;
        break;
    case Custom:
    case Xsi:
        return;
    }
    // A value that matches no case leaves the pointer null, and the widgets stay as they are.
    if (!set)
        return;
    // The axis swap depends on the program and not on the set: Blender and Cinema4D share set A,
    // yet only Blender swaps.
    m_swapYZ->setChecked(preset == Blender || preset == Max);
    m_objects->setChecked(set->objects);
    // Groups are on for each set and only their naming varies. Checking one radio button is
    // enough, since the exclusive group unchecks the one before.
    m_groups->setChecked(true);
    (set->surfaceGroups ? m_groupSurfaces : m_groupNodes)->setChecked(true);
    m_normals->setChecked(set->normals);
    m_uvs->setChecked(set->uvs);
    m_surfaces->setChecked(set->surfaces);
    m_library->setChecked(set->library);
    (set->maps == 2 ? m_convertMaps : set->maps == 1 ? m_collectMaps : m_noMaps)->setChecked(true);
}

void KyObjExportAdvOptions::applyChanges() {}

void KyObjExportAdvOptions::resetOptions() {}
