/*
 * Builds the options page that camera and light presets share and carries its choices to the
 * filter. The constructor calls build, which makes the widgets, connects them and ends in
 * resetOptions, so the page opens with the stored flags. applyChanges writes the two flags back
 * under the keys that resetOptions gets through KyScenePresetFilter::readFlags, and leaves the
 * frame range in the shared struct. The button ids 0 and 1 link these steps, so a changed id must
 * change in all of them. setOptions and getOptions stay empty because nothing travels through the
 * KyFileIOSettings argument.
 */
#include "kyscenepresetframe.h"

#include "kypresetrangeedits.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "content/kyoutofmemory.h"
#include "elements/kyscene.h"
#include "interface/kyhelpmgr.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <new>

struct KyScenePresetFrame::Private
{
    const char* group;
    // Held by reference, not copied: applyChanges writes the range into the filter's own struct,
    // which must therefore outlive the page.
    KyScenePresetFilter::Shared& shared;
    // Id 0 is the current frame, id 1 the animated range.
    QButtonGroup* range = nullptr;
    // Id 0 saves all items, id 1 the selected ones.
    QButtonGroup* data = nullptr;
    QLineEdit* start = nullptr;
    QLineEdit* end = nullptr;
};

KyScenePresetFrame::KyScenePresetFrame(const Texts& texts, const char* group, KyScenePresetFilter::Shared& shared,
                                       const char* className)
    : KyFileIOFrame(tr(texts.label), nullptr, className)
    , d(kyMadeOrThrow(new (std::nothrow) Private{group, shared}))
{
    // build uses plain new, so a failed allocation arrives as std::bad_alloc and leaves here as a
    // QString. Widgets already parented to the page are deleted with it.
    try {
        build(texts);
    } catch (const std::bad_alloc&) {
        throw QStringLiteral("Out of Memory");
    }
}

void KyScenePresetFrame::build(const Texts& texts)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    auto* rangeBox = new QGroupBox(tr("Animation Range"), this);
    rangeBox->setObjectName(QString::fromLatin1(texts.rangeName));
    auto* rangeLayout = new QVBoxLayout(rangeBox);
    d->range = new QButtonGroup(rangeBox);
    auto* current = new QRadioButton(tr("Current Frame Only"), rangeBox);
    auto* animated = new QRadioButton(tr("Animated Range :"), rangeBox);
    d->range->addButton(current, 0);
    d->range->addButton(animated, 1);
    rangeLayout->addWidget(current);
    rangeLayout->addSpacing(5);
    rangeLayout->addWidget(animated);
    auto* row = new QWidget(rangeBox);
    auto* frames = new QHBoxLayout(row);
    frames->setContentsMargins(5, 5, 5, 5);
    frames->setSpacing(5);
    auto label = [row](const QString& text) {
        auto* item = new QLabel(text, row);
        item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    d->start = new QLineEdit(row);
    d->start->setAlignment(Qt::AlignCenter);
    d->end = new QLineEdit(row);
    d->end->setAlignment(Qt::AlignCenter);
    frames->addWidget(label(tr("Start frame :")));
    frames->addWidget(d->start);
    frames->addWidget(label(tr("End frame :")));
    frames->addWidget(d->end);
    rangeLayout->addWidget(row);
    layout->addWidget(rangeBox);

    auto* dataBox = new QGroupBox(tr("Data"), this);
    dataBox->setObjectName(QString::fromLatin1(texts.dataName));
    auto* dataLayout = new QVBoxLayout(dataBox);
    d->data = new QButtonGroup(dataBox);
    auto* all = new QRadioButton(tr(texts.all), dataBox);
    auto* selected = new QRadioButton(tr(texts.selected), dataBox);
    d->data->addButton(all, 0);
    d->data->addButton(selected, 1);
    dataLayout->addWidget(all);
    dataLayout->addWidget(selected);
    layout->addWidget(dataBox);
    layout->addStretch();

    // idClicked fires for the user's clicks and not for setChecked, which is why resetOptions
    // calls rangeEnabled itself.
    connect(d->range, &QButtonGroup::idClicked, this, &KyScenePresetFrame::rangeEnabled);
    resetOptions();
    const QSize hint = minimumSizeHint();
    // The page opens at 400 by 150 or larger if its contents need it, and that size then becomes
    // the minimum.
    resize(std::max(hint.width(), 400), std::max(hint.height(), 150));
    setMinimumSize(size());
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(rangeBox);
        help->setOnlineHelp(dataBox);
    }
}

KyScenePresetFrame::~KyScenePresetFrame() = default;

void KyScenePresetFrame::setOptions(const KyFileIOSettings&)
{
}

void KyScenePresetFrame::getOptions(KyFileIOSettings&)
{
}

QButtonGroup* KyScenePresetFrame::getRangeGroup() const
{
    return d->range;
}

QButtonGroup* KyScenePresetFrame::getDataGroup() const
{
    return d->data;
}

QLineEdit* KyScenePresetFrame::getStartEdit() const
{
    return d->start;
}

QLineEdit* KyScenePresetFrame::getEndEdit() const
{
    return d->end;
}

void KyScenePresetFrame::resetOptions()
{
    // These values hold until readFlags replaces them; the false passed to it is the default for
    // "SaveAll".
    bool saveAll = false;
    bool currentFrameOnly = true;
    KyScenePresetFilter::readFlags(d->group, false, saveAll, currentFrameOnly);
    // Without a selected item only "all" can be saved.
    if (!d->shared.itemsSelected)
        saveAll = true;
    d->data->button(saveAll ? 0 : 1)->setChecked(true);
    d->data->button(1)->setEnabled(d->shared.itemsSelected);
    d->range->button(currentFrameOnly ? 0 : 1)->setChecked(true);
    // Brings the two edits in line with the button just checked.
    rangeEnabled(d->range->checkedId());
    // The range is not kept in the settings, so a reset shows the play range and not the frames
    // accepted last.
    KyPresetRangeEdits::showPlayRange(d->start, d->end);
}

void KyScenePresetFrame::applyChanges()
{
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        // The path pushed here must be popped again below, or later settings calls would land in
        // this group.
        settings->pushPath(QString::fromLatin1(d->group));
        settings->setBoolValue(QStringLiteral("SaveAll"), d->data->checkedId() == 0);
        settings->setBoolValue(QStringLiteral("SaveCurFrame"), d->range->checkedId() == 0);
        settings->popPath();
    }
    // Stored even when "Current Frame Only" is checked or there is no settings manager; the flag
    // tells the two cases apart.
    d->shared.range = KyPresetRangeEdits::readRange(d->start, d->end);
}

void KyScenePresetFrame::rangeEnabled(int which)
{
    d->start->setEnabled(which == 1);
    d->end->setEnabled(which == 1);
}
