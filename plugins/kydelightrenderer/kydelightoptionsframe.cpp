/*
 * Builds a settings page over two stores, the core's render options and kyDelightOptions.
 * resetOptions copies both into the controls and applyChanges copies the controls back. A
 * settingsChanged signal reaches updateOptions, which posts an event that event() answers with
 * resetOptions, so a run of changes costs one refresh from the event loop. Sliders over fixed
 * choices hold an index, translated by kyShowChoice and kyChoiceAt, and the full RIB path lives in
 * m_ribPath because its field shows just a short name.
 */
#include "kydelightoptionsframe.h"

#include "kydelightoptions.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileio.h"
#include "interface/kyenumslider.h"
#include "interface/kyintslider.h"
#include "interface/kymainwindow.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace {

// These lists must rise, because kyShowChoice searches from the end, and must not be empty,
// because kyChoiceAt may fall back on the first entry. A slider's items must come from the same
// list that translates its index.
const std::vector<int> kyBucketSizes = {8, 16, 24, 32, 48, 64, 96, 128};
const std::vector<int> kyPixelSamples = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<int> kyShadowSamples = {1, 2, 4, 6, 8, 12, 16, 20, 24, 28, 32};

KyEnumSlider* kyChoiceSlider(QWidget* parent, const std::vector<int>& choices)
{
    auto* slider = new KyEnumSlider(parent);
    for (int choice : choices)
        slider->addItem(QString::number(choice));
    return slider;
}

// The largest choice not above the value; a value below every choice leaves the slider alone.
void kyShowChoice(KyEnumSlider* slider, const std::vector<int>& choices, int value)
{
    // For a bucket size of 40 the search passes 128, 96, 64 and 48 and stops at 32, which is index
    // 3.
    for (int i = int(choices.size()) - 1; i >= 0; --i) {
        if (choices[size_t(i)] <= value) {
            slider->setValue(i);
            return;
        }
    }
}

int kyChoiceAt(const KyEnumSlider* slider, const std::vector<int>& choices)
{
    const int index = slider->getValue();
    return index >= 0 && index < int(choices.size()) ? choices[size_t(index)] : choices.front();
}

KyRenderOptions* kyCoreRenderOptions()
{
    // Null without an application or a render manager; the page then leaves the core values alone.
    KyRenderMgr* mgr = kyApp ? kyApp->getRenderMgr() : nullptr;
    return mgr ? mgr->getRenderOptions() : nullptr;
}

} // namespace

KyDelightOptionsFrame::KyDelightOptionsFrame(QWidget* parent, const char* name)
    : KyOptionsFrame(QStringLiteral("3Delight"), parent, name)
{
    const int spacing = style()->pixelMetric(QStyle::PM_CustomBase, nullptr, this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(spacing);
    grid->setColumnMinimumWidth(0, 20);
    grid->setColumnStretch(1, 10);
    grid->setColumnStretch(2, 100);

    // Labels cover columns 0 and 1 and controls columns 2 and 3; the RIB group below spans all
    // four.
    const auto addRow = [this, grid](int row, const QString& label, QWidget* control) {
        grid->addWidget(new QLabel(label, this), row, 0, 1, 2);
        grid->addWidget(control, row, 2, 1, 2);
    };

    m_bucketOrder = new QComboBox(this);
    // The entries must follow the sequence of the names in kydelightoptions.cpp, since the index
    // itself is passed on as the order: Spiral is 3 in both.
    m_bucketOrder->addItems({tr("Horizontal"), tr("Vertical"), tr("ZigZag"), tr("Spiral"), tr("Circle")});
    addRow(0, tr("Bucket Order :"), m_bucketOrder);
    // activated comes from the user's choice alone, so resetOptions can set the index without
    // announcing an edit.
    connect(m_bucketOrder, &QComboBox::activated, this, &KyOptionsFrame::optionsChanged);

    m_bucketSize = kyChoiceSlider(this, kyBucketSizes);
    addRow(1, tr("Bucket Size :"), m_bucketSize);
    connect(m_bucketSize, &KyIntSlider::valueChanged, this, &KyOptionsFrame::optionsChanged);

    m_traceDepth = new KyIntSlider(this);
    m_traceDepth->setMinMax(0, 16);
    m_traceDepth->setClamped(true);
    addRow(2, tr("Max RayTrace Depth :"), m_traceDepth);
    connect(m_traceDepth, &KyIntSlider::valueChanged, this, &KyOptionsFrame::optionsChanged);

    m_xSamples = kyChoiceSlider(this, kyPixelSamples);
    addRow(3, QStringLiteral("Pixel Samples (X):"), m_xSamples);
    connect(m_xSamples, &KyIntSlider::valueChanged, this, &KyOptionsFrame::optionsChanged);
    m_ySamples = kyChoiceSlider(this, kyPixelSamples);
    addRow(4, QStringLiteral("Pixel Samples (Y):"), m_ySamples);
    connect(m_ySamples, &KyIntSlider::valueChanged, this, &KyOptionsFrame::optionsChanged);
    m_shadowSamples = kyChoiceSlider(this, kyShadowSamples);
    addRow(5, QStringLiteral("Shadow Samples:"), m_shadowSamples);
    connect(m_shadowSamples, &KyIntSlider::valueChanged, this, &KyOptionsFrame::optionsChanged);

    m_ribGroup = new QGroupBox(QStringLiteral("Render To RIB"), this);
    // A checkable group box starts checked. If the stored option is off, resetOptions unchecks it
    // and the signal brings updateRIB; if it is on, no signal comes, and the field and button are
    // enabled already.
    m_ribGroup->setCheckable(true);
    grid->addWidget(m_ribGroup, 6, 0, 1, 4);
    connect(m_ribGroup, &QGroupBox::toggled, this, &KyOptionsFrame::optionsChanged);
    connect(m_ribGroup, &QGroupBox::toggled, this, &KyDelightOptionsFrame::updateRIB);

    auto* column = new QVBoxLayout(m_ribGroup);
    column->setContentsMargins(spacing, spacing, spacing, spacing);
    auto* inner = new QGridLayout();
    column->addLayout(inner);
    m_ribField = new QLineEdit(m_ribGroup);
    // Typing is barred because the field holds only the short name; a new path comes in through
    // pickRIB.
    m_ribField->setReadOnly(true);
    inner->addWidget(m_ribField, 0, 0);
    m_ribButton = new QPushButton(QStringLiteral("..."), m_ribGroup);
    inner->addWidget(m_ribButton, 0, 1);
    connect(m_ribButton, &QPushButton::clicked, this, &KyDelightOptionsFrame::pickRIB);
    m_keepShadows = new QCheckBox(QStringLiteral("Keep Shadows"), m_ribGroup);
    column->addWidget(m_keepShadows);
    m_collectAll = new QCheckBox(QStringLiteral("Collect and Localize"), m_ribGroup);
    column->addWidget(m_collectAll);
    connect(m_keepShadows, &QCheckBox::toggled, this, &KyOptionsFrame::optionsChanged);
    connect(m_collectAll, &QCheckBox::toggled, this, &KyOptionsFrame::optionsChanged);

    connect(kyDelightOptions, &KyDelightOptions::settingsChanged, this, &KyDelightOptionsFrame::updateOptions);
    // Comes after the connections, since unchecking the group here must reach updateRIB.
    resetOptions();
}

KyDelightOptionsFrame::~KyDelightOptionsFrame() = default;

void KyDelightOptionsFrame::resetOptions()
{
    // Without core options these four sliders keep what they show.
    if (const KyRenderOptions* options = kyCoreRenderOptions()) {
        m_traceDepth->setValue(options->rayTraceDepth());
        kyShowChoice(m_shadowSamples, kyShadowSamples, options->getShadowSamples());
        kyShowChoice(m_xSamples, kyPixelSamples, options->getXPixelSamples());
        kyShowChoice(m_ySamples, kyPixelSamples, options->getYPixelSamples());
    }
    m_bucketOrder->setCurrentIndex(kyDelightOptions->getBucketOrder());
    kyShowChoice(m_bucketSize, kyBucketSizes, kyDelightOptions->getBucketSize());
    m_ribGroup->setChecked(kyDelightOptions->getRenderToRIB());
    m_ribPath = kyDelightOptions->getRIBFilename();
    m_ribField->setText(KyFileIO::getShortFileName(m_ribPath));
    m_collectAll->setChecked(kyDelightOptions->getRIBCollectAll());
    m_keepShadows->setChecked(kyDelightOptions->getRIBKeepShadows());
}

void KyDelightOptionsFrame::applyChanges()
{
    // A value between two choices was rounded down when shown, and the rounded one is stored here:
    // 10 shadow samples come back as 8.
    if (KyRenderOptions* options = kyCoreRenderOptions()) {
        options->setRayTraceDepth(m_traceDepth->getValue());
        options->setShadowSamples(kyChoiceAt(m_shadowSamples, kyShadowSamples));
        options->setXPixelSamples(kyChoiceAt(m_xSamples, kyPixelSamples));
        options->setYPixelSamples(kyChoiceAt(m_ySamples, kyPixelSamples));
    }
    // The setters' notices come back here as one refresh, after the last of them.
    const int order = m_bucketOrder->currentIndex();
    // All six values are read before the first setter runs, so nothing a settingsChanged handler
    // does to the controls can mix into them.
    const int size = kyChoiceAt(m_bucketSize, kyBucketSizes);
    const bool toRIB = m_ribGroup->isChecked();
    const QString path = m_ribPath;
    const bool collect = m_collectAll->isChecked();
    const bool keep = m_keepShadows->isChecked();
    // If the size and the path both changed, two signals arrive, but the second finds
    // m_refreshPending set and posts nothing.
    kyDelightOptions->setBucketOrder(order);
    kyDelightOptions->setBucketSize(size);
    kyDelightOptions->setRenderToRIB(toRIB);
    kyDelightOptions->setRIBFilename(path);
    kyDelightOptions->setRIBCollectAll(collect);
    kyDelightOptions->setRIBKeepShadows(keep);
}

void KyDelightOptionsFrame::updateOptions()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // The event queue takes the event over and deletes it after delivery.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(RefreshEvent)));
}

bool KyDelightOptionsFrame::event(QEvent* event)
{
    if (event->type() == QEvent::Type(RefreshEvent)) {
        resetOptions();
        // Cleared after the reset, so a change signalled while it runs posts no further event.
        m_refreshPending = false;
        return true;
    }
    return KyOptionsFrame::event(event);
}

void KyDelightOptionsFrame::updateRIB(bool on)
{
    m_ribField->setEnabled(on);
    m_ribButton->setEnabled(on);
    emit optionsChanged();
}

void KyDelightOptionsFrame::pickRIB()
{
    // The dialog starts in the current file's folder: /out/a.rib gives /out.
    const QString folder = m_ribPath.isEmpty() ? QString() : QFileInfo(m_ribPath).absolutePath();
    const KyFileFilter filter(QStringLiteral("RIB Files"), QStringLiteral("rib"));
    // chosen starts as the folder, so it cannot show by itself that a file was picked; picked
    // tells that.
    QString chosen = folder;
    bool picked = false;
    KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
    if (main) {
        picked = main->doFileDialog(false, tr("Render to RIB"), folder, filter, chosen, nullptr, this);
    } else {
        // Without a main window the message service asks instead, and an empty name means that
        // nothing was chosen.
        chosen = KyMessageService::getSaveFileName(this, tr("Render to RIB"), folder,
                                                   QStringLiteral("RIB Files (*.rib)"));
        picked = !chosen.isEmpty();
    }
    if (!picked || chosen.isEmpty())
        return;
    // The full path is kept for applyChanges and for the next dialog's folder.
    m_ribPath = chosen;
    m_ribField->setText(KyFileIO::getShortFileName(m_ribPath));
}
