/*
 * Builds the tab for scale, visibility, welding and unused vertices, and carries these to and from
 * the export settings. A preset picked by the user runs updatePreset(), which fills the fields
 * from a table and then emits presetChanged() so that listeners can follow. setOptions() also
 * remembers the stored scale, which comes back for a preset outside the table's range;
 * getOptions() reads the widgets as they stand.
 */
#include "kyobjexportbasicoptions.h"

#include "kyobjscalerows.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>

namespace {

// The scale in percent and whether figures are welded, for the presets of other programs.
struct KyObjPresetScale
{
    const char* scale;
    bool weld;
};

// Indexed by the preset's enum value, so the rows must stay in enum order and reach at least Silo,
// the highest value updatePreset() looks up.
const KyObjPresetScale kyObjPresetScales[] = {
    {"", false},          {"2", false},   {"0.410104987", true}, {"1", false},   {"39.3700787", false},
    {"100", false},       {"1", false},   {"1", false},          {"100", false}, {"1", false},
    {"1", false},         {"100", false}, {"0.410104987", true}, {"10", false},  {"", false},
};

} // namespace

KyObjExportBasicOptions::KyObjExportBasicOptions(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("Basic"), parent, "OBJExBasicTab")
{
    const KyObjScaleRows rows = KyObjScaleRows::build(this, KyPresetBox::Export, tr("Preset :"), "OBJExPreset",
                                                      tr("Scale :"), "OBJExScale");
    QGridLayout* grid = rows.grid;
    m_preset = rows.preset;
    m_scale = rows.scale;
    // The activated signal fires for a choice by the user and not for setCurrentIndex(), so
    // loading stored options does not run updatePreset() over them.
    connect(m_preset, &QComboBox::activated, this, &KyObjExportBasicOptions::updatePreset);

    m_invisible = new QCheckBox(tr("Do not export Invisible Nodes"), this);
    m_invisible->setObjectName(QStringLiteral("OBJExInvis"));
    grid->addWidget(m_invisible, 2, 0, 1, 3);
    m_weld = new QCheckBox(tr("Weld Figures"), this);
    m_weld->setObjectName(QStringLiteral("OBJExWeldBoundries"));
    grid->addWidget(m_weld, 3, 0, 1, 3);
    m_removeUnused = new QCheckBox(tr("Remove unused vertices"), this);
    m_removeUnused->setObjectName(QStringLiteral("OBJExRemoveUnusedVerts"));
    grid->addWidget(m_removeUnused, 4, 0, 1, 3);
    grid->setRowStretch(5, 100);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : std::initializer_list<QWidget*>{m_preset, m_scale, m_invisible, m_weld, m_removeUnused})
            help->setOnlineHelp(widget);
    }
}

KyObjExportBasicOptions::~KyObjExportBasicOptions() = default;

void KyObjExportBasicOptions::setOptions(const KyFileIOSettings& options)
{
    // Presets are stored by their shown text, so changing an item's wording breaks the match with
    // older settings; a text not found leaves the selection alone.
    const int index = m_preset->findText(options.getStringValue(QStringLiteral("Preset"), m_preset->itemText(Cirrane)),
                                         Qt::MatchExactly);
    if (index >= 0)
        m_preset->setCurrentIndex(index);
    m_customScale = options.getStringValue(QStringLiteral("Scale"), QStringLiteral("100"));
    if (m_scale->isEnabled())
        m_scale->setText(m_customScale);
    m_invisible->setChecked(options.getBoolValue(QStringLiteral("IgnoreInvisible"), true));
    m_weld->setChecked(options.getBoolValue(QStringLiteral("WeldSeams"), false));
    m_removeUnused->setChecked(options.getBoolValue(QStringLiteral("RemoveUnusedVerts"), false));
}

void KyObjExportBasicOptions::getOptions(KyFileIOSettings& options)
{
    options.setStringValue(QStringLiteral("Preset"), m_preset->currentText());
    options.setStringValue(QStringLiteral("Scale"), m_scale->text());
    options.setBoolValue(QStringLiteral("IgnoreInvisible"), m_invisible->isChecked());
    options.setBoolValue(QStringLiteral("WeldSeams"), m_weld->isChecked());
    options.setBoolValue(QStringLiteral("RemoveUnusedVerts"), m_removeUnused->isChecked());
}

void KyObjExportBasicOptions::applyChanges() {}

void KyObjExportBasicOptions::resetOptions() {}

void KyObjExportBasicOptions::updatePreset(int which)
{
    // Unchecked for any choice, whereas visibility and welding change only for a preset with a
    // table row.
    m_removeUnused->setChecked(false);
    if (which >= Blender && which <= Silo) {
        m_scale->setText(QString::fromLatin1(kyObjPresetScales[which].scale));
        m_invisible->setChecked(true);
        m_weld->setChecked(kyObjPresetScales[which].weld);
    } else {
        m_scale->setText(m_customScale);
    }
    // Emitted last, so a listener finds this tab's fields already set.
    emit presetChanged(ExportPreset(which));
}
