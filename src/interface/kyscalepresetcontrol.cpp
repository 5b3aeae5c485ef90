/*
 * Lets the user pick a named unit scale or type one as a percentage, with a checkbox for swapping
 * two axes. The presets come from the shared list, while the chosen state lives in the three child
 * widgets alone. The scale is a factor outside, 1 for full size, and a percentage in the entry;
 * setValue() and getValue() convert between the two. Picking a preset fills the entry and the
 * checkbox and then emits signals; typing makes the control emit nothing.
 */
#include "interface/kyscalepresetcontrol.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyscalepresetlist.h"
#include "style/kystyle.h"

#include <QtGui/QDoubleValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <new>

namespace {

// The preset of the index; outside the list a warning and the neutral preset, never a read
// outside it.
KyScalePreset kyPresetAt(int index)
{
    const KyScalePresetList& list = KyScalePresetList::instance();
    if (index < 0 || index >= list.count()) {
        qWarning("Index out of range in KyTArray::operator[]");
        return KyScalePreset();
    }
    return list[index];
}

template <class T>
T* kyMade(T* made)
{
    // The allocations use new (std::nothrow), which gives null on failure; here that becomes the
    // same exception as in the constructor.
    if (!made)
        throw QStringLiteral("Out of Memory");
    return made;
}

QString kyPercent(float scale)
{
    // Six digits hide the float's rounding: 0.0254 has no exact float, yet shows as 2.54. From
    // 1000000 on, the text takes the form 1e+06.
    return QString::number(double(scale) * 100.0, 'g', 6);
}

} // namespace

struct KyScalePresetControl::Private
{
    QComboBox* combo = nullptr;
    QLineEdit* entry = nullptr;
    QCheckBox* swap = nullptr;
};

KyScalePresetControl::KyScalePresetControl(QWidget* parent, const char* name)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    build();
}

KyScalePresetControl::KyScalePresetControl(const QString&, QWidget* parent, const char* name)
    : KyScalePresetControl(parent, name)
{
}

KyScalePresetControl::KyScalePresetControl(float, QWidget* parent, const char* name)
    : KyScalePresetControl(parent, name)
{
}

KyScalePresetControl::~KyScalePresetControl() = default;

void KyScalePresetControl::build()
{
    auto* grid = kyMade(new (std::nothrow) QGridLayout(this));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, this));

    grid->addWidget(kyMade(new (std::nothrow) QLabel(tr("Preset:"), this)), 0, 0);
    d->combo = kyMade(new (std::nothrow) QComboBox(this));
    d->combo->setObjectName(QStringLiteral("ScalePresetCombo"));
    // Row 0 is no preset, so preset i stands in row i + 1.
    d->combo->addItem(tr("Custom"));
    // Filled once; updatePreset() later looks the row up in the list itself, so the list must keep
    // its order while the control exists.
    for (int i = 0; i < getNumPresets(); ++i)
        d->combo->addItem(getPresetName(i));
    grid->addWidget(d->combo, 0, 1, 1, 2);

    grid->addWidget(kyMade(new (std::nothrow) QLabel(tr("Scale:"), this)), 1, 0);
    d->entry = kyMade(new (std::nothrow) QLineEdit(QStringLiteral("100"), this));
    d->entry->setObjectName(QStringLiteral("ScalePresetEntry"));
    d->entry->setAlignment(Qt::AlignRight);
    auto* validator = kyMade(new (std::nothrow) QDoubleValidator(0.0, HUGE_VAL, 20, d->entry));
    // Read as getValue reads it: a point, no group separators.
    validator->setLocale(QLocale::c());
    d->entry->setValidator(validator);
    grid->addWidget(d->entry, 1, 1);
    grid->addWidget(kyMade(new (std::nothrow) QLabel(QStringLiteral("%"), this)), 1, 2);

    d->swap = kyMade(new (std::nothrow) QCheckBox(tr("Swap Y and Z"), this));
    d->swap->setObjectName(QStringLiteral("ScalePresetSwapYZ"));
    grid->addWidget(d->swap, 2, 1);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->combo);
        help->setOnlineHelp(d->entry);
        help->setOnlineHelp(d->swap);
    }
    // activated comes from the user's choice only, so setPreset() selects a row without touching
    // the entry or emitting signals.
    connect(d->combo, &QComboBox::activated, this, &KyScalePresetControl::updatePreset);
}

int KyScalePresetControl::getNumPresets()
{
    return KyScalePresetList::instance().count();
}

QString KyScalePresetControl::getPresetName(int index)
{
    return kyPresetAt(index).name;
}

float KyScalePresetControl::getPresetValue(int index)
{
    return kyPresetAt(index).value;
}

bool KyScalePresetControl::getPresetSwapYZ(int index)
{
    return kyPresetAt(index).swapYZ;
}

void KyScalePresetControl::setValue(float scale)
{
    d->entry->setText(kyPercent(scale));
}

float KyScalePresetControl::getValue() const
{
    bool ok = false;
    const float percent = d->entry->text().toFloat(&ok);
    // The text "50" gives 0.5; empty or unreadable text gives 0, the same as a typed 0.
    return ok ? percent / 100.0f : 0.0f;
}

void KyScalePresetControl::setPreset(const QString& name)
{
    // The first row with this text wins, and an unknown name leaves the selection as it was.
    for (int i = 0; i < d->combo->count(); ++i) {
        if (d->combo->itemText(i) == name) {
            d->combo->setCurrentIndex(i);
            return;
        }
    }
}

QString KyScalePresetControl::getPreset() const
{
    return d->combo->currentText();
}

void KyScalePresetControl::setSwapYZ(bool swap)
{
    d->swap->setChecked(swap);
}

bool KyScalePresetControl::swapYZ() const
{
    return d->swap->isChecked();
}

void KyScalePresetControl::updatePreset(int index)
{
    if (index > 0) {
        const KyScalePreset preset = kyPresetAt(index - 1);
        d->entry->setText(kyPercent(preset.value));
        d->swap->setChecked(preset.swapYZ);
        // Emitted after the widgets are filled, so a listener that calls getValue() or swapYZ()
        // gets the preset's values.
        emit presetChanged(d->combo->itemText(index));
        // Carries the factor, not the percentage: 0.01 when the entry shows 1.
        emit valueChanged(preset.value);
        return;
    }
    // "Custom" keeps what the user typed.
    emit presetChanged(d->combo->itemText(index));
}
