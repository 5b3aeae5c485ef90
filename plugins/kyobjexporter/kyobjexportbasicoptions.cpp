#include "kyobjexportbasicoptions.h"

#include "kypresetbox.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "interface/kyhelpmgr.h"

#include <QtGui/QDoubleValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cfloat>

namespace {

// The scale in percent and whether figures are welded, for the presets of other programs.
struct KyObjPresetScale
{
    const char* scale;
    bool weld;
};

const KyObjPresetScale kyObjPresetScales[] = {
    {"", false},          {"2", false},   {"0.410104987", true}, {"1", false},   {"39.3700787", false},
    {"100", false},       {"1", false},   {"1", false},          {"100", false}, {"1", false},
    {"1", false},         {"100", false}, {"0.410104987", true}, {"10", false},  {"", false},
};

} // namespace

KyObjExportBasicOptions::KyObjExportBasicOptions(QWidget* parent)
    : KyFileIOFrame(QStringLiteral("Basic"), parent, "OBJExBasicTab")
{
    const int margin = std::max(0, style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase), nullptr, this));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(margin);

    auto* presetLabel = new QLabel(tr("Preset :"), this);
    presetLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(presetLabel, 0, 0);
    m_preset = new KyPresetBox(this, "OBJExPreset");
    grid->addWidget(m_preset, 0, 1);
    connect(m_preset, &QComboBox::activated, this, &KyObjExportBasicOptions::updatePreset);

    auto* scaleLabel = new QLabel(tr("Scale :"), this);
    scaleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(scaleLabel, 1, 0);
    m_scale = new QLineEdit(this);
    m_scale->setObjectName(QStringLiteral("OBJExScale"));
    m_scale->setAlignment(Qt::AlignRight);
    m_scale->setValidator(new QDoubleValidator(0.0, DBL_MAX, 20, m_scale));
    grid->addWidget(m_scale, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);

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
    m_removeUnused->setChecked(false);
    if (which >= Blender && which <= Silo) {
        m_scale->setText(QString::fromLatin1(kyObjPresetScales[which].scale));
        m_invisible->setChecked(true);
        m_weld->setChecked(kyObjPresetScales[which].weld);
    } else {
        m_scale->setText(m_customScale);
    }
    emit presetChanged(ExportPreset(which));
}
