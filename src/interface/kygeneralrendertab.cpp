/*
 * Shows a KyRenderOptions object on one page and writes the user's choices back to it. The update
 * slots read the widgets and call the object's setters; the Changed slots listen to its signals
 * and set the widgets. Since a setter can echo into a Changed slot, signal blockers, a guard flag
 * and a remembered cursor position keep the echo from disturbing what is being typed. The
 * constructor builds the widgets, connects both directions and then fills the page. The options
 * object is borrowed and dereferenced without a check, so it must exist for as long as the page
 * does.
 */
#include "interface/kygeneralrendertab.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyintslider.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QDoubleValidator>
#include <QtGui/QIntValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>

#include <algorithm>
#include <limits>
#include <numeric>
#include <new>

namespace {

// Speed slider positions: the description of each and what it sets.
struct KySpeedStep
{
    // Kept untranslated; tr() looks the text up when it is shown, since a static table is built
    // before a translator can be installed.
    const char* text;
    KyRenderOptions::RenderType type;
    int passes; // 0 leaves the passes and the GLSL flag alone
    bool glsl;
};

// The row number is the slider position. renderTypeChanged names positions 0 to 3 by number and
// takes the last row for software, so a row added or moved here needs a matching change there.
const KySpeedStep kySpeedSteps[] = {
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "OpenGL - Preview Render (No Shadows)"), KyRenderOptions::ScreenShot, 0, false},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "OpenGL - 1 Pass Per Light"), KyRenderOptions::HardwareAssisted, 1, false},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "OpenGL - 8 Passes Per Light"), KyRenderOptions::HardwareAssisted, 8, false},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "OpenGL - Use Shader (GLSL)"), KyRenderOptions::HardwareAssisted, 8, true},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "3Delight - Software Render"), KyRenderOptions::Software, 0, false},
};
constexpr int kySpeedStepCount = int(sizeof(kySpeedSteps) / sizeof(kySpeedSteps[0]));

struct KyDimensionPreset
{
    const char* text;
    // Two rows carry 0 by 0 because they have no ratio of their own. updateDimensions and
    // aspectChanged read the ratio from row 2 on, which keeps the zeros out of the divisions.
    float width;
    float height;
};

// Index 0 takes the active viewport's shape and 1 is free; the others are fixed ratios, kept as
// written (8:3 is not 16:6 reduced).
const KyDimensionPreset kyDimensionPresets[] = {
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Active Viewport"), 0.0f, 0.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Custom"), 0.0f, 0.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Display Standard / Cine 35mm (4:3)"), 4.0f, 3.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Display Wide (5:4)"), 5.0f, 4.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Widescreen (16:9)"), 16.0f, 9.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Square (1:1)"), 1.0f, 1.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Academy Flat (1.85:1)"), 1.85f, 1.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Anamorphic Scope (2.35:1)"), 2.35f, 1.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Panorama / Cinemascope (8:3)"), 8.0f, 3.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "QTVR Panorama (13:4)"), 13.0f, 4.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Letter (17:22)"), 17.0f, 22.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Legal (17:28)"), 17.0f, 28.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "ISO Paper - Portrait (1:1.4142)"), 1.0f, 1.4142f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "ISO Paper - Landscape (1.4142:1)"), 1.4142f, 1.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Photo / 35mm Slide / VistaVision (3:2)"), 3.0f, 2.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Super 8mm (27:20)"), 27.0f, 20.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "16mm (18:13)"), 18.0f, 13.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Super 16mm (5:3)"), 5.0f, 3.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "65mm (11:4)"), 11.0f, 4.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "IMAX (10:7)"), 10.0f, 7.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "70mm (46:21)"), 46.0f, 21.0f},
    {QT_TRANSLATE_NOOP("KyGeneralRenderTab", "Techniscope (47:20)"), 47.0f, 20.0f},
};
constexpr int kyDimensionPresetCount = int(sizeof(kyDimensionPresets) / sizeof(kyDimensionPresets[0]));
// The preset box is filled from the table in order, so its index is the row number. These two rows
// must stay in front: the search in aspectChanged starts right after the custom one.
constexpr int kyPresetViewport = 0;
constexpr int kyPresetCustom = 1;

// Float products of huge or tiny aspects leave the int range; C++ leaves that conversion
// undefined, so it saturates, and NaN counts as 0.
int kySaturatedInt(float value)
{
    // NaN is the one value that differs from itself.
    if (value != value)
        return 0;
    // The bound is 2 to the power of 31, which float holds exactly. The largest int has no float
    // of its own and would round up to this number, hence the comparison with "or equal".
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(value);
}

// A typed frame times the time step, in the KyTime range however large the frame.
KyTime kyFrameToTime(qint64 frame, KyTime step)
{
    // The product is formed in 64 bits and clamped afterwards. With a step of 160, frame 25
    // becomes time 4000.
    const qint64 time = frame * qint64(step);
    return KyTime(std::clamp<qint64>(time, std::numeric_limits<KyTime>::min(), std::numeric_limits<KyTime>::max()));
}

KyTime kyRenderTimeStep()
{
    // The step is a divisor in startTimeChanged, endTimeChanged and checkFrameRange, so a scene
    // that reports zero or less gets the default instead.
    const KyTime step = kyScene ? kyScene->getTimeStep() : kyDefaultTimeStep;
    return step > 0 ? step : kyDefaultTimeStep;
}

// Empty text, text that is no whole number and numbers past the int range all read as 0, so a
// caller cannot tell them from a typed 0.
int kyFieldInt(const QLineEdit* field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Unreadable text and a typed "nan" read as 0, which callers test for before they divide by the
// result.
float kyFieldFloat(const QLineEdit* field)
{
    bool ok = false;
    const float value = field->text().trimmed().toFloat(&ok);
    return ok && value == value ? value : 0.0f;
}

// Six significant digits are enough for the ratios of the preset table: 1.4142 is written in full
// and reads back as the same float, which matters because aspectChanged compares exactly.
QString kyAspectText(float value)
{
    return QString::number(double(value), 'g', 6);
}

// A file field shows a name as it is, and says so when there is none.
QString kyStoredFileText(const QString& name)
{
    return name.isEmpty() ? QCoreApplication::translate("KyGeneralRenderTab", "No File Selected") : name;
}

} // namespace

struct KyGeneralRenderTab::Private
{
    KyRenderOptions* options = nullptr;
    QLabel* speedText = nullptr;
    KyIntSlider* speed = nullptr;
    QGroupBox* speedGroup = nullptr;
    QGroupBox* dimensionsGroup = nullptr;
    QGroupBox* styleGroup = nullptr;
    QGroupBox* stillsGroup = nullptr;
    QGroupBox* moviesGroup = nullptr;
    QGroupBox* timelineGroup = nullptr;
    QButtonGroup* stills = nullptr;
    QButtonGroup* movies = nullptr;
    QButtonGroup* timeline = nullptr;
    QComboBox* presets = nullptr;
    QComboBox* style = nullptr;
    QLineEdit* pixelWidth = nullptr;
    QLineEdit* pixelHeight = nullptr;
    QLineEdit* aspectWidth = nullptr;
    QLineEdit* aspectHeight = nullptr;
    QLineEdit* startFrame = nullptr;
    QLineEdit* endFrame = nullptr;
    // Supplies the bounds, 1 and pixelLimit, for the final clamp in updateImageSize. The pixel
    // fields do not carry it, so a number that is too large can be typed and leads to the question
    // in askFitToLimit.
    QIntValidator* limit = nullptr;
    QDoubleValidator* number = nullptr;
    QCheckBox* constrain = nullptr;
    QLineEdit* imageFile = nullptr;
    QLineEdit* movieFile = nullptr;
    QLineEdit* seriesFile = nullptr;
    QRadioButton* still = nullptr;
    QRadioButton* movie = nullptr;
    int preset = 0;
    // Set while updateEndFrame stores its time. The two time slots then leave their fields alone,
    // so the frame being typed is not rewritten under the user's hands.
    bool endFrameGuard = false;
    // Where the cursor stood before a store. The echo from the options may call setText, which
    // moves the cursor to the end of the field.
    int cursor = 0;

    // The field with the keyboard focus among the four dimension fields, in the order the
    // recomputation asks them.
    QLineEdit* focusedField() const
    {
        for (QLineEdit* field : {pixelHeight, pixelWidth, aspectHeight, aspectWidth}) {
            if (field->hasFocus())
                return field;
        }
        // Null when the change came from a preset or from the options. updateImageSize then
        // derives nothing and stores the figures the fields already hold.
        return nullptr;
    }
};

void KyGeneralRenderTab::reduceRatio(int w, int h, float& rw, float& rh)
{
    // With a side of 0 there is no ratio, and rw and rh keep what the caller put in them.
    // Otherwise 1920 by 1080 has the divisor 120 and gives 16 and 9.
    if (w == 0 || h == 0)
        return;
    // The largest common divisor gives what a search down from the smaller side would find.
    const qint64 divisor = std::gcd(qint64(w), qint64(h));
    rw = float(qint64(w) / divisor);
    rh = float(qint64(h) / divisor);
}

int KyGeneralRenderTab::heightFromWidth(int w, float aw, float ah)
{
    // Width 1920 at 16:9 gives 120 times 9, or 1080. Fractions are cut off: 1000 gives 562.5 and
    // so 562. A zero aw makes an infinity or NaN, which kySaturatedInt turns into an int.
    const float q = float(w) / aw;
    return kySaturatedInt(q * ah);
}

int KyGeneralRenderTab::widthFromHeight(int h, float aw, float ah)
{
    // The counterpart of heightFromWidth: height 1080 at 16:9 gives 120 times 16, or 1920. As both
    // cut off fractions, going there and back can lose a pixel.
    const float q = float(h) / ah;
    return kySaturatedInt(q * aw);
}

void KyGeneralRenderTab::fitToLimit(float aw, float ah, int& fw, int& fh)
{
    // Stepping the shorter side down one pixel at a time stops at the largest side below the
    // start whose derived side fits. The derived side grows with the side it comes from, so a
    // search by halves finds that same side in a few dozen steps, however large the start.
    const auto fit = [](int& side, int& derived, const auto& derive) {
        // Nothing is touched when the derived side fits, so callers can compare with the figure
        // they passed in to learn whether the limit took hold.
        if (derived <= pixelLimit)
            return;
        const qint64 top = qint64(side) - 1;
        // A side of 1 whose partner is still too long, as with an extreme ratio, cannot shrink any
        // further: both become 0, and the clamp in updateImageSize later stores them as 1.
        if (top <= 0) {
            side = int(top);
            derived = derive(side);
            return;
        }
        qint64 lo = 0; // derives 0, which fits
        qint64 hi = top;
        while (lo < hi) {
            // Rounded up on purpose: with lo 50 and hi 51, rounding down would give 50 again and
            // the loop would never end. For a limit of 100, a ratio of 2:1 and a start of 160 by
            // 80, the search runs from 0 to 79, tries 40, 60, 50, 55, 52 and 51, and settles on
            // 50, which derives 100.
            const qint64 mid = lo + (hi - lo + 1) / 2;
            if (derive(int(mid)) <= pixelLimit)
                lo = mid;
            else
                hi = mid - 1;
        }
        side = int(lo);
        derived = derive(side);
    };
    // The longer side meets the limit first, so the search runs over the shorter one and derives
    // the longer. When the longer side fits, the shorter does too.
    if (aw > ah)
        fit(fh, fw, [aw, ah](int h) { return widthFromHeight(h, aw, ah); });
    else if (aw < ah)
        fit(fw, fh, [aw, ah](int w) { return heightFromWidth(w, aw, ah); });
    else if (fw > pixelLimit || fh > pixelLimit)
        fw = fh = pixelLimit;
}

KyGeneralRenderTab::KyGeneralRenderTab(QWidget* parent, KyRenderOptions* options)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QStringLiteral("GeneralRenderTab"));
    d->options = options;
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;

    d->limit = new QIntValidator(1, pixelLimit, this);
    d->number = new QDoubleValidator(this);

    // Returns the box along with the grid inside it. The caller still has to add the box to the
    // page's layout; a null name leaves the object name unset.
    const auto makeGroup = [this, m](const QString& title, const char* name) {
        auto* group = new QGroupBox(title, this);
        if (name)
            group->setObjectName(QLatin1String(name));
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(m, m, m, m);
        column->setSpacing(m);
        auto* grid = new QGridLayout;
        grid->setSpacing(m);
        column->addLayout(grid);
        return std::make_pair(group, grid);
    };
    const auto caption = [](const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto fileButton = [h](QWidget* parent) {
        auto* button = new QPushButton(QStringLiteral("..."), parent);
        KyStyle::fixSize(button, 30, h);
        return button;
    };
    const auto fileField = [](QWidget* parent) {
        auto* field = new QLineEdit(parent);
        // Disabled for typing: a name gets here from the options or from the dialog behind the
        // button next to it.
        field->setEnabled(false);
        return field;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);

    // Speed and quality.
    {
        auto [group, grid] = makeGroup(tr("Speed :"), "RSSpeedQual");
        d->speedGroup = group;
        auto* fast = new QLabel(tr("Fast-Time") + QLatin1Char('\n') + tr("Renderer"), group);
        fast->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(fast, 0, 0);
        grid->addItem(new QSpacerItem(m, h, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
        d->speed = new KyIntSlider(group);
        d->speed->setTextVisible(false);
        // One position for each row of the speed table, so a new row widens the slider by itself.
        d->speed->setMinMax(0, kySpeedStepCount - 1);
        d->speed->setClamped(true);
        grid->addWidget(d->speed, 0, 2);
        grid->addItem(new QSpacerItem(m, h, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 3);
        auto* software = new QLabel(tr("Software") + QLatin1Char('\n') + tr("Renderer"), group);
        software->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(software, 0, 4);
        d->speedText = new QLabel(group);
        d->speedText->setObjectName(QStringLiteral("RSSpeedQuality"));
        d->speedText->setAlignment(Qt::AlignCenter);
        grid->addWidget(d->speedText, 1, 0, 1, 5);
        grid->setColumnStretch(2, 1);
        connect(d->speed, &KyIntSlider::valueChanged, this, &KyGeneralRenderTab::updateSpeedQuality);
        layout->addWidget(group);
    }

    // Style.
    {
        d->styleGroup = new QGroupBox(tr("Style :"), this);
        d->styleGroup->setObjectName(QStringLiteral("RSRenderStyle"));
        auto* row = new QHBoxLayout(d->styleGroup);
        row->setContentsMargins(m, m, m, m);
        row->setSpacing(m);
        row->addWidget(new QLabel(tr("Render Style :"), d->styleGroup));
        d->style = new QComboBox(d->styleGroup);
        d->style->setEditable(false);
        // The order must match the numbers of KyRenderOptions::Normal and Cartoon, because
        // updateStyle casts the index to the enum and renderStyleChanged casts it back.
        d->style->addItem(tr("Normal"));
        d->style->addItem(tr("Cartoon"));
        row->addWidget(d->style);
        // activated is emitted for a choice by the user but not for setCurrentIndex, so
        // renderStyleChanged can set the box without a blocker. The preset box relies on the same
        // thing.
        connect(d->style, qOverload<int>(&QComboBox::activated), this, &KyGeneralRenderTab::updateStyle);
        layout->addWidget(d->styleGroup);
    }

    // Dimensions.
    {
        auto [group, grid] = makeGroup(tr("Dimensions :"), nullptr);
        d->dimensionsGroup = group;
        grid->addWidget(caption(tr("Presets :"), group), 0, 0);
        d->presets = new QComboBox(group);
        d->presets->setObjectName(QStringLiteral("RSDimensionPresets"));
        d->presets->setEditable(false);
        for (const KyDimensionPreset& preset : kyDimensionPresets)
            d->presets->addItem(tr(preset.text));
        grid->addWidget(d->presets, 0, 1, 1, 3);
        const auto field = [group, h](const char* name) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(QLatin1String(name));
            edit->setAlignment(Qt::AlignCenter);
            KyStyle::fixSize(edit, -1, h);
            return edit;
        };
        const auto between = [group](const char* text) {
            auto* label = new QLabel(QLatin1String(text), group);
            label->setAlignment(Qt::AlignCenter);
            return label;
        };
        grid->addWidget(caption(tr("Pixel Dimensions :"), group), 1, 0);
        d->pixelWidth = field("RSPixelWidth");
        grid->addWidget(d->pixelWidth, 1, 1);
        grid->addWidget(between("x"), 1, 2);
        d->pixelHeight = field("RSPixelHeight");
        grid->addWidget(d->pixelHeight, 1, 3);
        grid->addWidget(caption(tr("Aspect Ratio :"), group), 2, 0);
        d->aspectWidth = field("RSAspectWidth");
        d->aspectWidth->setValidator(d->number);
        grid->addWidget(d->aspectWidth, 2, 1);
        grid->addWidget(between(":"), 2, 2);
        d->aspectHeight = field("RSAspectHeight");
        d->aspectHeight->setValidator(d->number);
        grid->addWidget(d->aspectHeight, 2, 3);
        d->constrain = new QCheckBox(tr("Constrain &Proportions"), group);
        d->constrain->setObjectName(QStringLiteral("RSAspectConstrain"));
        grid->addWidget(d->constrain, 3, 1, 1, 3);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        // textChanged also fires for setText, unlike textEdited. Code that writes several of these
        // fields therefore blocks their signals, or updateImageSize would run on figures that are
        // half old and half new.
        for (QLineEdit* edit : {d->pixelWidth, d->pixelHeight, d->aspectWidth, d->aspectHeight})
            connect(edit, &QLineEdit::textChanged, this, &KyGeneralRenderTab::updateImageSize);
        connect(d->constrain, &QCheckBox::toggled, this, &KyGeneralRenderTab::updateAspectConstrain);
        connect(d->presets, qOverload<int>(&QComboBox::activated), this, &KyGeneralRenderTab::updateDimensions);
        layout->addWidget(group);
    }

    // Timeline.
    {
        auto [group, grid] = makeGroup(tr("Timeline :"), "RSTimeline");
        d->timelineGroup = group;
        d->timeline = new QButtonGroup(group);
        d->still = new QRadioButton(tr("&Still Image (Current Frame)"), group);
        d->movie = new QRadioButton(tr("Make &Movie :"), group);
        d->timeline->addButton(d->still, 0);
        d->timeline->addButton(d->movie, 1);
        grid->addWidget(d->still, 0, 0, 1, 2);
        grid->addWidget(d->movie, 1, 0);
        grid->addWidget(caption(tr("Start Frame :"), group), 1, 1);
        const auto frameField = [this, group]() {
            auto* edit = new QLineEdit(group);
            edit->setAlignment(Qt::AlignCenter);
            edit->setMinimumWidth(50);
            edit->setValidator(d->number);
            return edit;
        };
        d->startFrame = frameField();
        grid->addWidget(d->startFrame, 1, 2);
        grid->addWidget(caption(tr("End Frame :"), group), 1, 3);
        d->endFrame = frameField();
        grid->addWidget(d->endFrame, 1, 4);
        // clicked is not emitted by setChecked, so renderCurrentFrameChanged has to call
        // updateTimeline itself after checking a button.
        for (QRadioButton* button : {d->still, d->movie})
            connect(button, &QRadioButton::clicked, this, &KyGeneralRenderTab::updateTimeline);
        connect(d->startFrame, &QLineEdit::textChanged, this, &KyGeneralRenderTab::updateStartFrame);
        connect(d->endFrame, &QLineEdit::textChanged, this, &KyGeneralRenderTab::updateEndFrame);
        layout->addWidget(group);
    }

    // Still-image targets.
    {
        auto [group, grid] = makeGroup(tr("Render To :"), "RSStills");
        d->stillsGroup = group;
        d->stills = new QButtonGroup(group);
        auto* view = new QRadioButton(tr("Active &Viewport"), group);
        auto* window = new QRadioButton(tr("New &Window"), group);
        auto* file = new QRadioButton(tr("Image &File :"), group);
        // The ids are the enum values themselves. updateRenderImgToId casts the checked id to a
        // target, and renderImgTargetChanged finds the button by the target's number.
        d->stills->addButton(view, KyRenderOptions::ActiveView);
        d->stills->addButton(window, KyRenderOptions::NewWindow);
        d->stills->addButton(file, KyRenderOptions::DirectToFile);
        grid->addWidget(view, 0, 0, 1, 2);
        grid->addWidget(window, 0, 2);
        grid->addItem(new QSpacerItem(30, h + 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 3);
        grid->addWidget(file, 1, 0);
        d->imageFile = fileField(group);
        grid->addWidget(d->imageFile, 1, 1, 1, 2);
        QPushButton* choose = fileButton(group);
        grid->addWidget(choose, 1, 3);
        grid->setColumnStretch(1, 1);
        for (QRadioButton* button : {view, window, file})
            connect(button, &QRadioButton::clicked, this, &KyGeneralRenderTab::updateRenderImgToId);
        connect(choose, &QPushButton::clicked, this, &KyGeneralRenderTab::selectFile);
        layout->addWidget(group);
    }

    // Movie targets; the series keeps the number it had behind the movie's "..." button.
    {
        auto [group, grid] = makeGroup(tr("Render To :"), "RSMovies");
        d->moviesGroup = group;
        d->movies = new QButtonGroup(group);
        auto* movieFile = new QRadioButton(tr("Mo&vie File :"), group);
        auto* series = new QRadioButton(tr("Ima&ge Series :"), group);
        // Unlike the still targets, these ids are plain numbers. updateRenderMovToId and
        // renderMovTargetChanged each translate 0 and 2, so all three places have to agree.
        d->movies->addButton(movieFile, 0);
        d->movies->addButton(series, 2);
        grid->addWidget(movieFile, 0, 0);
        d->movieFile = fileField(group);
        grid->addWidget(d->movieFile, 0, 1);
        QPushButton* chooseMovie = fileButton(group);
        grid->addWidget(chooseMovie, 0, 2);
        grid->addWidget(series, 1, 0);
        d->seriesFile = fileField(group);
        grid->addWidget(d->seriesFile, 1, 1);
        QPushButton* chooseSeries = fileButton(group);
        grid->addWidget(chooseSeries, 1, 2);
        grid->setColumnStretch(1, 1);
        for (QRadioButton* button : {movieFile, series})
            connect(button, &QRadioButton::clicked, this, &KyGeneralRenderTab::updateRenderMovToId);
        connect(chooseMovie, &QPushButton::clicked, this, &KyGeneralRenderTab::selectMovieFile);
        connect(chooseSeries, &QPushButton::clicked, this, &KyGeneralRenderTab::selectFileSeries);
        layout->addWidget(group);
    }
    layout->addStretch(1);

    // Connected once all widgets exist, because the slots write to them without checking for null.
    // qOverload picks the signal that carries two floats.
    connect(options, qOverload<float, float>(&KyRenderOptions::aspectChanged), this, &KyGeneralRenderTab::aspectChanged);
    connect(options, &KyRenderOptions::renderImgTargetChanged, this, &KyGeneralRenderTab::renderImgTargetChanged);
    connect(options, &KyRenderOptions::renderMovTargetChanged, this, &KyGeneralRenderTab::renderMovTargetChanged);
    connect(options, &KyRenderOptions::renderImgFilenameChanged, this, &KyGeneralRenderTab::renderImgFilenameChanged);
    connect(options, &KyRenderOptions::renderMovFilenameChanged, this, &KyGeneralRenderTab::renderMovFilenameChanged);
    connect(options, &KyRenderOptions::renderSerFilenameChanged, this, &KyGeneralRenderTab::renderSerFilenameChanged);
    connect(options, &KyRenderOptions::renderViewportChanged, this, &KyGeneralRenderTab::renderViewportChanged);
    connect(options, &KyRenderOptions::aspectConstrainChanged, this, &KyGeneralRenderTab::aspectConstrainChanged);
    connect(options, &KyRenderOptions::imageSizeChanged, this, &KyGeneralRenderTab::imageSizeChanged);
    connect(options, &KyRenderOptions::renderTypeChanged, this, &KyGeneralRenderTab::renderTypeChanged);
    connect(options, &KyRenderOptions::renderStyleChanged, this, &KyGeneralRenderTab::renderStyleChanged);
    // Render type, passes and the GLSL flag together decide the speed position, so a change of any
    // of them leads to renderTypeChanged.
    connect(options, &KyRenderOptions::openGLPassesChanged, this, &KyGeneralRenderTab::openGLPassesChanged);
    connect(options, &KyRenderOptions::useGLSLChanged, this, &KyGeneralRenderTab::useGLSLChanged);
    connect(options, &KyRenderOptions::renderCurrentFrameChanged, this, &KyGeneralRenderTab::renderCurrentFrameChanged);
    connect(options, &KyRenderOptions::startTimeChanged, this, &KyGeneralRenderTab::startTimeChanged);
    connect(options, &KyRenderOptions::endTimeChanged, this, &KyGeneralRenderTab::endTimeChanged);

    resize(minimumSizeHint());
    if (help) {
        // The casts give the braced list one element type; group boxes, line edits and the others
        // would not deduce to a common one.
        for (QWidget* widget : {static_cast<QWidget*>(d->speedGroup), static_cast<QWidget*>(d->styleGroup),
                                static_cast<QWidget*>(d->presets), static_cast<QWidget*>(d->pixelWidth),
                                static_cast<QWidget*>(d->pixelHeight), static_cast<QWidget*>(d->aspectWidth),
                                static_cast<QWidget*>(d->aspectHeight), static_cast<QWidget*>(d->constrain),
                                static_cast<QWidget*>(d->timelineGroup), static_cast<QWidget*>(d->stillsGroup),
                                static_cast<QWidget*>(d->moviesGroup)})
            help->setOnlineHelp(widget);
    }
    // Comes last: it needs the widgets, and the changes it causes have to find the connections in
    // place.
    updateFromOptions();
}

KyGeneralRenderTab::~KyGeneralRenderTab() = default;

void KyGeneralRenderTab::updateFromOptions()
{
    float aw = 0.0f;
    float ah = 0.0f;
    d->options->getAspectRatio(aw, ah);
    // Shows the ratio and picks the matching preset row, which the closing call of
    // updateDimensions then acts on.
    aspectChanged(aw, ah);
    renderImgTargetChanged(d->options->getRenderImgToId());
    renderMovTargetChanged(d->options->getRenderMovToId());
    d->imageFile->setText(kyStoredFileText(d->options->getRenderImgFilename()));
    d->movieFile->setText(kyStoredFileText(d->options->getRenderMovFilename()));
    d->seriesFile->setText(kyStoredFileText(d->options->getRenderSerFilename()));
    d->constrain->setChecked(d->options->isAspectConstrained());
    imageSizeChanged(d->options->getImageSize());
    renderTypeChanged(d->options->renderType());
    renderStyleChanged(d->options->getRenderStyle());
    renderCurrentFrameChanged(d->options->isCurrentFrameRender());
    startTimeChanged(d->options->getStartTime());
    endTimeChanged(d->options->getEndTime());
    // Applies the enabled states and the constrain box that go with the row shown. When the
    // options follow the viewport, aspectChanged leaves the box alone, and on a newly filled box
    // that means row 0, the active viewport.
    updateDimensions(d->presets->currentIndex());
}

// Dimensions.

void KyGeneralRenderTab::updateDimensions(int index)
{
    // A combo box without a selection reports -1, which must not reach the table.
    if (index < 0 || index >= kyDimensionPresetCount)
        return;
    const int w = kyFieldInt(d->pixelWidth);
    QSize viewSize;
    d->preset = index;
    QLineEdit* const fields[] = {d->pixelWidth, d->pixelHeight, d->aspectWidth, d->aspectHeight};
    {
        // The fields are silenced for the whole block, so that updateImageSize runs once at the
        // end, when all four figures belong together.
        const QSignalBlocker b0(fields[0]);
        const QSignalBlocker b1(fields[1]);
        const QSignalBlocker b2(fields[2]);
        const QSignalBlocker b3(fields[3]);
        // Stored before the ratio, because aspectChanged asks the options for this flag to decide
        // whether it may move the preset box.
        d->options->setRenderViewport(index == kyPresetViewport);
        if (index == kyPresetViewport) {
            KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
            KyViewportMgr* viewports = main ? main->getViewportMgr() : nullptr;
            KyViewport* viewport = viewports ? viewports->getActiveViewport() : nullptr;
            // Any missing link from the application to the view ends in a size of 0 by 0.
            // reduceRatio then keeps the ratio the fields had.
            const QWidget* view = viewport ? viewport->get3DViewport() : nullptr;
            const int vw = view ? view->width() : 0;
            const int vh = view ? view->height() : 0;
            viewSize = QSize(vw, vh);
            float aw = kyFieldFloat(d->aspectWidth);
            float ah = kyFieldFloat(d->aspectHeight);
            const float oldAw = aw;
            const float oldAh = ah;
            reduceRatio(vw, vh, aw, ah);
            if (aw != oldAw || ah != oldAh) {
                d->aspectWidth->setText(kyAspectText(aw));
                d->aspectHeight->setText(kyAspectText(ah));
            }
            d->pixelWidth->setText(QString::number(vw));
            d->pixelHeight->setText(QString::number(vh));
        } else if (index != kyPresetCustom) {
            const KyDimensionPreset& preset = kyDimensionPresets[index];
            d->aspectWidth->setText(kyAspectText(preset.width));
            d->aspectHeight->setText(kyAspectText(preset.height));
            // The width stays and the height follows: 1920 with the 16:9 row gives 1080. The width
            // was read before any field was rewritten.
            d->pixelHeight->setText(QString::number(heightFromWidth(w, preset.width, preset.height)));
        }
        // The custom row frees all four fields, a fixed ratio leaves the two pixel fields open,
        // and the active viewport locks everything, since its figures come from the view.
        const bool fixedAspect = index != kyPresetCustom;
        const bool fixedPixels = index == kyPresetViewport;
        d->pixelWidth->setEnabled(!fixedPixels);
        d->pixelHeight->setEnabled(!fixedPixels);
        d->aspectWidth->setEnabled(!fixedAspect);
        d->aspectHeight->setEnabled(!fixedAspect);
        // The check box is not silenced, so a change here reaches the options through
        // updateAspectConstrain. The custom row keeps whatever the box said before and is the one
        // row where the user may change it.
        if (index == kyPresetViewport)
            d->constrain->setChecked(false);
        else if (index != kyPresetCustom)
            d->constrain->setChecked(true);
        d->constrain->setEnabled(index == kyPresetCustom);
    }
    // Follows the end of the blockers' scope; aspectChanged, if the options report back, sets up
    // blockers of its own.
    d->options->setAspectRatio(kyFieldFloat(d->aspectWidth), kyFieldFloat(d->aspectHeight));
    updateImageSize();
    // A view without width or height shows its size, though a side of at least 1 is stored.
    if (index == kyPresetViewport && (viewSize.width() < 1 || viewSize.height() < 1)) {
        const QSignalBlocker widthBlocker(d->pixelWidth);
        const QSignalBlocker heightBlocker(d->pixelHeight);
        d->pixelWidth->setText(QString::number(viewSize.width()));
        d->pixelHeight->setText(QString::number(viewSize.height()));
    }
}

// The focused field tells which figure the user is changing and so which ones follow. With
// constrained proportions, typing the width or the aspect height keeps the width and derives the
// height, while the other two fields keep the height and derive the width. Without the constraint,
// a typed pixel side gives a new ratio, and a typed aspect figure changes the pixel side of the
// same direction. Without focus nothing is derived. In each case the result is clamped and stored
// at the end.
void KyGeneralRenderTab::updateImageSize()
{
    int w = kyFieldInt(d->pixelWidth);
    int h = kyFieldInt(d->pixelHeight);
    float aw = kyFieldFloat(d->aspectWidth);
    float ah = kyFieldFloat(d->aspectHeight);
    QLineEdit* focused = d->focusedField();
    if (focused)
        d->cursor = focused->cursorPosition();

    // Blocked, because each setText would otherwise enter updateImageSize again, the first time
    // with a new width beside an old height.
    const auto showPixels = [this](int fw, int fh) {
        const QSignalBlocker widthBlocker(d->pixelWidth);
        const QSignalBlocker heightBlocker(d->pixelHeight);
        d->pixelWidth->setText(QString::number(fw));
        d->pixelHeight->setText(QString::number(fh));
    };
    if (d->constrain->isChecked()) {
        // aw is the divisor of heightFromWidth. It is 0 while its field is empty, and then the
        // pixel fields stay as they are.
        if ((focused == d->pixelWidth || focused == d->aspectHeight) && aw != 0.0f) {
            int fw = w;
            int fh = heightFromWidth(w, aw, ah);
            fitToLimit(aw, ah, fw, fh);
            // A changed width means that fitToLimit had to shrink the picture. On No the typed
            // figure is given up: the height field still holds its earlier number, and the width
            // is derived back from it.
            if (fw != w && !askFitToLimit()) {
                fw = widthFromHeight(h, aw, ah);
                fh = h;
            }
            showPixels(fw, fh);
        } else if ((focused == d->pixelHeight || focused == d->aspectWidth) && ah != 0.0f) {
            int fw = widthFromHeight(h, aw, ah);
            int fh = h;
            fitToLimit(aw, ah, fw, fh);
            // The same with the roles exchanged: on No the width field is the base and the height
            // is derived from it.
            if (fh != h && !askFitToLimit()) {
                fw = w;
                fh = heightFromWidth(w, aw, ah);
            }
            showPixels(fw, fh);
        }
    } else if (focused == d->pixelHeight || focused == d->pixelWidth) {
        // Typing 1920 by 1080 shows 16 and 9. With a side of 0 or an empty field the ratio stays;
        // aw and ah also carry the result to the store below.
        reduceRatio(w, h, aw, ah);
        const QSignalBlocker widthBlocker(d->aspectWidth);
        const QSignalBlocker heightBlocker(d->aspectHeight);
        d->aspectWidth->setText(kyAspectText(aw));
        d->aspectHeight->setText(kyAspectText(ah));
    } else if (focused == d->aspectHeight && ah != 0.0f) {
        // Without the constraint the height stays here, while the constrained branch above keeps
        // the width. Height 1080 with 16:10 gives 108 times 16, or 1728.
        const QSignalBlocker blocker(d->pixelWidth);
        d->pixelWidth->setText(QString::number(widthFromHeight(h, aw, ah)));
    } else if (focused == d->aspectWidth && aw != 0.0f) {
        // Width 1600 with 4:3 gives 400 times 3, or 1200.
        const QSignalBlocker blocker(d->pixelHeight);
        d->pixelHeight->setText(QString::number(heightFromWidth(w, aw, ah)));
    }

    // Read again, as the branches above may have rewritten the fields. An empty field reads as 0
    // and is stored as 1, so the options receive no side below 1 or above pixelLimit from here.
    w = std::clamp(kyFieldInt(d->pixelWidth), d->limit->bottom(), d->limit->top());
    h = std::clamp(kyFieldInt(d->pixelHeight), d->limit->bottom(), d->limit->top());
    d->options->setImageSize(QSize(w, h));
    d->options->setAspectRatio(aw, ah);
    // Puts the cursor back where the user was typing, after the setText calls above and any echo
    // of the two stores.
    if (focused)
        focused->setCursorPosition(d->cursor);
}

void KyGeneralRenderTab::updateAspectConstrain(bool)
{
    // Only the flag is stored; the figures are brought into proportion with the next edit of a
    // field.
    d->options->setAspectConstrain(d->constrain->isChecked());
}

bool KyGeneralRenderTab::askFitToLimit()
{
    // An open modal dialog is preferred as parent, so that the question appears above it and not
    // behind it. The main window comes next, and the parent stays null when there is neither.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent && kyApp)
        parent = kyApp->getInterface();
    const QString text = QStringLiteral("%1 imposes a maximum limit of %2 pixels on either dimension. Would you\n"
                                        "like to adjust the dimensions to the maximum possible using the current "
                                        "Aspect Ratio?")
                             .arg(KyApp::getAppName())
                             .arg(pixelLimit);
    // Closing the box answers No.
    return KyMessageService::ask(parent, KyMessageService::Question, tr("Pixel Dimensions"), text,
                                 {QStringLiteral("&Yes"), QStringLiteral("&No")}, 0, 1)
        == 0;
}

void KyGeneralRenderTab::aspectChanged(float w, float h)
{
    {
        // Showing a ratio must not run updateImageSize, which would store a size while only one of
        // the two numbers is new.
        const QSignalBlocker widthBlocker(d->aspectWidth);
        const QSignalBlocker heightBlocker(d->aspectHeight);
        d->aspectWidth->setText(kyAspectText(w));
        d->aspectHeight->setText(kyAspectText(h));
    }
    // A view of 1600 by 900 reduces to 16:9, the same as the widescreen row. Without this return
    // the box would jump from the active viewport to that row.
    if (d->options->renderViewport())
        return;
    // Both numbers have to match exactly: 32:18 has the shape of 16:9 but counts as custom. The
    // first matching row wins.
    int match = kyPresetCustom;
    for (int i = kyPresetCustom + 1; i < kyDimensionPresetCount; ++i) {
        if (kyDimensionPresets[i].width == w && kyDimensionPresets[i].height == h) {
            match = i;
            break;
        }
    }
    const QSignalBlocker blocker(d->presets);
    d->presets->setCurrentIndex(match);
}

void KyGeneralRenderTab::aspectConstrainChanged(bool onOff)
{
    // toggled is emitted only when the state really changes, so the round trip through
    // updateAspectConstrain stops here by itself.
    d->constrain->setChecked(onOff);
}

void KyGeneralRenderTab::imageSizeChanged(const QSize& size)
{
    d->pixelWidth->setText(QString::number(size.width()));
    d->pixelHeight->setText(QString::number(size.height()));
}

void KyGeneralRenderTab::renderViewportChanged(bool)
{
}

// Speed, style and engine.

void KyGeneralRenderTab::updateSpeedQuality(int position)
{
    // A position outside the table falls back to the software renderer and leaves the description
    // as it was.
    if (position < 0 || position >= kySpeedStepCount) {
        d->options->setRenderType(KyRenderOptions::Software);
        return;
    }
    const KySpeedStep& step = kySpeedSteps[position];
    d->speedText->setText(tr(step.text));
    // The setters run one after the other, and renderTypeChanged may see a state in between. Going
    // from the shader row to one pass, it can find 1 pass with GLSL still on and show "Custom"
    // until the flag follows. It moves the slider with signals blocked, so such a state does not
    // come back as a choice.
    d->options->setRenderType(step.type);
    if (step.passes > 0) {
        d->options->setOpenGLPasses(step.passes);
        d->options->setUseGLSL(step.glsl);
    }
}

// The reverse of updateSpeedQuality: finds the nearest slider position and says "Custom" where the
// settings do not fit its row. Without GLSL, 1 pass is position 1, up to 4 is position 1 as
// custom, 5 to 8 is position 2, and more is position 2 as custom. With GLSL the position is 3, and
// 5 to 8 passes alone keep the row's own text.
void KyGeneralRenderTab::renderTypeChanged(KyRenderOptions::RenderType type)
{
    const int n = d->options->openGLPasses();
    const bool glsl = d->options->useGLSL();
    // The last row is the software renderer, which also stands for any type not tested below.
    int position = kySpeedStepCount - 1;
    bool custom = false;
    if (type == KyRenderOptions::ScreenShot) {
        position = 0;
    } else if (type == KyRenderOptions::HardwareAssisted) {
        if (n == 1) {
            position = glsl ? 3 : 1;
            custom = glsl;
        } else if (n <= 4) {
            position = glsl ? 3 : 1;
            custom = true;
        } else if (n <= 8) {
            position = glsl ? 3 : 2;
        } else {
            position = glsl ? 3 : 2;
            custom = true;
        }
    }
    {
        // Unblocked, the slider would call updateSpeedQuality and overwrite the settings with
        // those of the row: 16 passes would turn into 8 just by being shown.
        const QSignalBlocker blocker(d->speed);
        d->speed->setValue(position);
    }
    d->speedText->setText(custom ? tr("Custom") : tr(kySpeedSteps[position].text));
}

void KyGeneralRenderTab::openGLPassesChanged(int)
{
    // The passes are read from the options there, so the argument is not needed.
    renderTypeChanged(d->options->renderType());
}

void KyGeneralRenderTab::useGLSLChanged(bool)
{
    renderTypeChanged(d->options->renderType());
}

void KyGeneralRenderTab::updateStyle(int index)
{
    // Checked before the cast, so that an index without a style does not become an enum value.
    if (index == KyRenderOptions::Normal || index == KyRenderOptions::Cartoon)
        d->options->setRenderStyle(KyRenderOptions::RenderStyle(index));
}

void KyGeneralRenderTab::renderStyleChanged(KyRenderOptions::RenderStyle style)
{
    if (style == KyRenderOptions::Normal || style == KyRenderOptions::Cartoon)
        d->style->setCurrentIndex(int(style));
}

// Timeline and frames.

void KyGeneralRenderTab::updateTimeline()
{
    const bool still = d->still->isChecked();
    // The two target groups share one place on the page: the still targets show for the current
    // frame, the movie targets otherwise.
    d->options->setRenderCurrentFrame(still);
    d->stillsGroup->setVisible(still);
    d->moviesGroup->setVisible(!still);
}

void KyGeneralRenderTab::renderCurrentFrameChanged(bool onOff)
{
    (onOff ? d->still : d->movie)->setChecked(true);
    // setChecked does not emit clicked, so the groups would keep their old visibility without this
    // call.
    updateTimeline();
}

void KyGeneralRenderTab::updateStartFrame()
{
    d->cursor = d->startFrame->cursorPosition();
    // Storing may come back through startTimeChanged, which rewrites this field; the cursor is put
    // back afterwards.
    d->options->setStartTime(kyFrameToTime(kyFieldInt(d->startFrame), kyRenderTimeStep()));
    d->startFrame->setCursorPosition(d->cursor);
    // Shows the end time from the options again, in case storing the start moved it.
    endTimeChanged(d->options->getEndTime());
}

void KyGeneralRenderTab::updateEndFrame()
{
    // Without the guard, an end time the options adjust would replace the text after the first
    // digit, before the user has typed the rest of the frame.
    d->endFrameGuard = true;
    d->options->setEndTime(kyFrameToTime(kyFieldInt(d->endFrame), kyRenderTimeStep()));
    d->endFrameGuard = false;
}

void KyGeneralRenderTab::startTimeChanged(KyTime time)
{
    // Reverses kyFrameToTime: time 4000 with a step of 160 shows frame 25. kyRenderTimeStep
    // returns no zero, so the division holds.
    if (!d->endFrameGuard)
        d->startFrame->setText(QString::number(time / kyRenderTimeStep()));
}

void KyGeneralRenderTab::endTimeChanged(KyTime time)
{
    if (!d->endFrameGuard)
        d->endFrame->setText(QString::number(time / kyRenderTimeStep()));
}

// Brings both frame fields into the scene's animation range, with the end no earlier than the
// start. Without a scene the range is 0 to 0 and both fields become 0.
void KyGeneralRenderTab::checkFrameRange()
{
    const KyTime step = kyRenderTimeStep();
    qint64 first = 0;
    qint64 last = 0;
    if (kyScene) {
        const KyTimeRange range = kyScene->getAnimRange();
        first = range.getStart() / step;
        // std::clamp needs its lower bound to be no greater than the upper one, so a reversed
        // range shrinks to its first frame.
        last = std::max<qint64>(first, range.getEnd() / step);
    }
    // Example: in a range of 0 to 100, a start of 40 with an end of 20 becomes 40 and 40.
    const qint64 start = std::clamp<qint64>(kyFieldInt(d->startFrame), first, last);
    const qint64 end = std::max(start, std::clamp<qint64>(kyFieldInt(d->endFrame), first, last));
    // Both numbers are ready before a field is written, because changing the start field runs
    // updateStartFrame, which rewrites the end field. The setText calls also carry the new frames
    // into the options.
    d->startFrame->setText(QString::number(start));
    d->endFrame->setText(QString::number(end));
}

// Targets and files.

void KyGeneralRenderTab::updateRenderImgToId()
{
    // checkedId is -1 while no button is checked; the test below keeps that from being cast to a
    // target.
    const int id = d->stills->checkedId();
    if (id == KyRenderOptions::ActiveView || id == KyRenderOptions::NewWindow || id == KyRenderOptions::DirectToFile)
        d->options->setRenderImgToId(KyRenderOptions::RenderImgTarget(id));
}

void KyGeneralRenderTab::updateRenderMovToId()
{
    const int id = d->movies->checkedId();
    if (id == 0)
        d->options->setRenderMovToId(KyRenderOptions::MovieFile);
    else if (id == 2)
        d->options->setRenderMovToId(KyRenderOptions::ImageSeries);
}

void KyGeneralRenderTab::renderImgTargetChanged(KyRenderOptions::RenderImgTarget target)
{
    // button() returns null for a number that has no button, and the selection then stays as it
    // is.
    if (QAbstractButton* button = d->stills->button(int(target)))
        button->setChecked(true);
}

void KyGeneralRenderTab::renderMovTargetChanged(KyRenderOptions::RenderMovTarget target)
{
    // A target other than these two gives null and leaves the buttons alone. The numbers are those
    // given to the movie buttons in the constructor.
    QAbstractButton* button = target == KyRenderOptions::MovieFile     ? d->movies->button(0)
                              : target == KyRenderOptions::ImageSeries ? d->movies->button(2)
                                                                       : nullptr;
    if (button)
        button->setChecked(true);
}

void KyGeneralRenderTab::renderImgFilenameChanged(const QString& name)
{
    d->imageFile->setText(kyStoredFileText(name));
}

void KyGeneralRenderTab::renderMovFilenameChanged(const QString& name)
{
    d->movieFile->setText(kyStoredFileText(name));
}

void KyGeneralRenderTab::renderSerFilenameChanged(const QString& name)
{
    d->seriesFile->setText(kyStoredFileText(name));
}

namespace {

// What a file field shows for a name just chosen: the name without its folders.
QString kyChosenFileText(const QString& name)
{
    return name.isEmpty() ? kyStoredFileText(name) : KyFileIO::getShortFileName(name);
}

// The image save dialog starts in the folder of the last image chosen here.
void kyKeepImageFolder(const QString& name)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    // "/home/a/b.png" keeps "/home/a". A bare name has no slash and a file in the root has it at
    // 0; both leave the kept folder unchanged.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (images && slash > 0)
        images->setImageSavePath(name.left(slash));
}

// The image save dialog for one of the image names: the chosen name is stored, its folder kept
// for the next image dialog, and the field shows it without its folders.
void kyChooseImageFile(QWidget* parent, KyRenderOptions* options, QString (KyRenderOptions::*get)() const,
                       void (KyRenderOptions::*set)(const QString&), QLineEdit* field)
{
    // The two accessor pointers let the still image and the series share this code. The stored
    // name goes into the dialog, which replaces it with the choice; a false result stores nothing.
    QString name = (options->*get)();
    if (!KyMainWindow::doImageDialog(false, name, parent, QString()))
        return;
    (options->*set)(name);
    // An empty name is still stored and clears the choice; there is just no folder to keep from
    // it.
    if (!name.isEmpty())
        kyKeepImageFolder(name);
    // Has to follow the setter: its signal may put the full stored name into the field, and this
    // line replaces that with the short one.
    field->setText(kyChosenFileText(name));
}

} // namespace

void KyGeneralRenderTab::selectFile()
{
    kyChooseImageFile(this, d->options, &KyRenderOptions::getRenderImgFilename, &KyRenderOptions::setRenderImgFilename,
                      d->imageFile);
}

void KyGeneralRenderTab::selectFileSeries()
{
    kyChooseImageFile(this, d->options, &KyRenderOptions::getRenderSerFilename, &KyRenderOptions::setRenderSerFilename,
                      d->seriesFile);
}

void KyGeneralRenderTab::selectMovieFile()
{
    KyMainWindow* main = kyApp ? kyApp->getInterface() : nullptr;
    QString name = d->options->getRenderMovFilename();
    // The clip dialog is called on the main window itself, so without one the button does nothing,
    // just as when the dialog returns false. The folder kept for images is not touched.
    if (!main || !main->doVideoClipSaveDialog(name, this, QString()))
        return;
    d->options->setRenderMovFilename(name);
    d->movieFile->setText(kyChosenFileText(name));
}
