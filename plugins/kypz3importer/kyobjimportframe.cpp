/*
 * Builds the page on which a user sets how OBJ files are imported, and moves those settings to and
 * from a KyFileIOSettings record. The constructor creates the widgets and ties the preset list to
 * updateOptions, which overwrites the scale and the switches when the user picks an entry.
 * setOptions fills the widgets from a record and getOptions writes them back under the same keys.
 * The widgets themselves hold the state, so there is no separate copy to keep in step.
 */
#include "kyobjimportframe.h"

#include "kyobjscalerows.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// The scale text of each preset in percent; empty for the two whose scale the user types.
const char* const kyObjPresetScales[] = {"",      "5000",  "24384", "10000", "254",   "100",  "10000",
                                         "10000", "100",   "10000", "10000", "24384", "1000", ""};

// A checkable box whose buttons stand one below the other.
QGroupBox* kyObjSwitchBox(const QString& title, const char* name, int margin, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCheckable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // A newly made QSizePolicy has height-for-width off, so the box's own flag is carried over
    // before its policy is replaced.
    policy.setHeightForWidth(box->sizePolicy().hasHeightForWidth());
    box->setSizePolicy(policy);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margin, margin, margin, margin);
    return box;
}

} // namespace

KyObjImportFrame::KyObjImportFrame(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("OBJ Import Options"), parent)
{
    setWindowTitle(tr("Import : Wavefront Object (.obj)"));
    const KyObjScaleRows rows = KyObjScaleRows::build(this, KyPresetBox::Import, tr("Preset :"), "OBJImpPreset",
                                                      tr("Scale :"), "OBJImpScale");
    QGridLayout* grid = rows.grid;
    const int margin = rows.margin;
    m_preset = rows.preset;
    m_scale = rows.scale;
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so setOptions can
    // select a preset without its scale and switches replacing the stored ones.
    connect(m_preset, &QComboBox::activated, this, &KyObjImportFrame::updateOptions);

    m_swapYZ = new QCheckBox(tr("Swap Y and Z Orientation"), this);
    m_swapYZ->setObjectName(QStringLiteral("OBJSwapYZ"));
    grid->addWidget(m_swapYZ, 2, 0, 1, 3);

    // Vertices are always read.
    m_vertices = new QCheckBox(tr("Read Verticies (v)"), this);
    m_vertices->setObjectName(QStringLiteral("OBJImpVerts"));
    m_vertices->setChecked(true);
    // Shown for information: the box cannot be changed, and getOptions writes no key for it.
    m_vertices->setEnabled(false);
    grid->addWidget(m_vertices, 3, 0, 1, 3);

    // The nesting expresses dependence: unchecking a checkable group box disables what is inside
    // it. Without groups, the UV and surface switches are out of reach, and without surfaces the
    // material library is too.
    m_groups = kyObjSwitchBox(tr("Read Groups (g)"), "OBJImpGroups", margin, this);
    grid->addWidget(m_groups, 4, 0, 1, 3);
    m_uvs = new QCheckBox(tr("Read UV Coordinates (vt)"), m_groups);
    m_uvs->setObjectName(QStringLiteral("OBJImpUVs"));
    m_groups->layout()->addWidget(m_uvs);
    m_surfaces = kyObjSwitchBox(tr("Read Surfaces (usemtl)"), "OBJImpSurfaces", margin, m_groups);
    m_groups->layout()->addWidget(m_surfaces);
    // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
    m_materialLibrary = new QCheckBox(tr("Read Material Library (mtllib && .mtl)"), m_surfaces);
    m_materialLibrary->setObjectName(QStringLiteral("OBJImpMatLibrary"));
    m_surfaces->layout()->addWidget(m_materialLibrary);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (QWidget* widget : {static_cast<QWidget*>(m_preset), static_cast<QWidget*>(m_scale),
                                static_cast<QWidget*>(m_swapYZ), static_cast<QWidget*>(m_vertices),
                                static_cast<QWidget*>(m_groups), static_cast<QWidget*>(m_uvs),
                                static_cast<QWidget*>(m_surfaces), static_cast<QWidget*>(m_materialLibrary)})
            help->setOnlineHelp(widget);
    }
}

KyObjImportFrame::~KyObjImportFrame() = default;

void KyObjImportFrame::setOptions(const KyFileIOSettings& options)
{
    const QString preset = options.getStringValue(QStringLiteral("Preset"), m_preset->itemText(2));
    // Presets are matched by their text, not their position. A name that isn't in the list gives
    // -1, and the current selection stays.
    const int index = m_preset->findText(preset, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_preset->setCurrentIndex(index);
    // The record holds a factor and the field a percentage. Six significant digits hide float
    // rounding: 243.84f times 100 is about 24383.9996 and shows as 24384.
    m_scale->setText(QString::number(options.getFloatValue(QStringLiteral("Scale"), 1.0f) * 100.0, 'g', 6));
    m_swapYZ->setChecked(options.getBoolValue(QStringLiteral("SwapYZ"), false));
    m_groups->setChecked(options.getBoolValue(QStringLiteral("IncludeG"), true));
    m_uvs->setChecked(options.getBoolValue(QStringLiteral("IncludeVT"), true));
    m_surfaces->setChecked(options.getBoolValue(QStringLiteral("IncludeUsemtl"), true));
    m_materialLibrary->setChecked(options.getBoolValue(QStringLiteral("IncludeMtllib"), true));
}

void KyObjImportFrame::getOptions(KyFileIOSettings& options)
{
    options.setStringValue(QStringLiteral("Preset"), m_preset->currentText());
    // Text that is no number reads as 0.
    options.setFloatValue(QStringLiteral("Scale"), m_scale->text().toDouble() / 100.0);
    options.setBoolValue(QStringLiteral("SwapYZ"), m_swapYZ->isChecked());
    // A disabled box still reports its check mark, so IncludeG can be false while the nested
    // switches are stored as true.
    options.setBoolValue(QStringLiteral("IncludeG"), m_groups->isChecked());
    options.setBoolValue(QStringLiteral("IncludeVT"), m_uvs->isChecked());
    options.setBoolValue(QStringLiteral("IncludeUsemtl"), m_surfaces->isChecked());
    options.setBoolValue(QStringLiteral("IncludeMtllib"), m_materialLibrary->isChecked());
}

void KyObjImportFrame::updateOptions(int index)
{
    // These numbers are positions in the preset list and in kyObjPresetScales, so list, table and
    // the tests below must change together. Entries 0 and 13 have no scale of their own and leave
    // the four reading switches as they were.
    if (index >= 1 && index <= 12) {
        m_scale->setText(QString::fromLatin1(kyObjPresetScales[index]));
        m_groups->setChecked(true);
        m_uvs->setChecked(true);
        m_surfaces->setChecked(true);
        m_materialLibrary->setChecked(true);
    } else {
        m_scale->clear();
    }
    // Preset 1 fills in 5000 but leaves the field editable, as do 0 and 13; the others lock it.
    m_scale->setEnabled(index == 0 || index == 1 || index == 13);
    // The swap is set on each pick, so choosing a preset other than 1 or 7 clears a swap ticked by
    // hand.
    m_swapYZ->setChecked(index == 1 || index == 7);
}

void KyObjImportFrame::updatePreset()
{
}

void KyObjImportFrame::applyChanges()
{
}

void KyObjImportFrame::resetOptions()
{
}
