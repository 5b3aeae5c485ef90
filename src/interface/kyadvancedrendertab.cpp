/*
 * Builds the page and keeps its widgets and the render options in step in both directions. A
 * user's action runs an update slot, which writes to the options or the render manager; their
 * change signals run the slots ending in Changed, which set the widgets with signals blocked so
 * that nothing is written back. The renderer's own page is replaced whenever the active renderer
 * changes. The options object is used without a null check and has to outlive the tab.
 */
#include "interface/kyadvancedrendertab.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyintslider.h"
#include "interface/kyoptionsframe.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "style/kystyle.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>

#include <iterator>
#include <new>

namespace {

// Passes per light at each position of the passes slider.
constexpr int kyPassesTable[] = {1, 4, 8, 16};
// Four entries, so the slider runs from 0 to 3; a new entry in the table widens the slider and
// both conversions with it.
constexpr int kyPassesPositions = int(std::size(kyPassesTable));

// Null without an application object, so callers test the result before they use it.
KyRenderMgr* kyAdvancedRenderMgr()
{
    return kyApp ? kyApp->getRenderMgr() : nullptr;
}

} // namespace

// The widgets belong to their Qt parents and the options to the caller, so nothing here is deleted
// with the struct. Only the page is replaced during the tab's life.
struct KyAdvancedRenderTab::Private
{
    KyRenderOptions* options = nullptr;
    QRadioButton* hardware = nullptr;
    QRadioButton* software = nullptr;
    QRadioButton* preview = nullptr;
    QCheckBox* glsl = nullptr;
    QComboBox* renderers = nullptr;
    KyIntSlider* passes = nullptr;
    KyOptionsFrame* page = nullptr;
    QGroupBox* pageGroup = nullptr;
    QVBoxLayout* pageLayout = nullptr;
};

KyAdvancedRenderTab::KyAdvancedRenderTab(QWidget* parent, KyRenderOptions* options)
    : QWidget(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QStringLiteral("AdvancedRenderTab"));
    d->options = options;
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    KyRenderMgr* renders = kyAdvancedRenderMgr();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);
    // A group box with margin and spacing M around the grid that holds its controls.
    const auto gridIn = [m](QGroupBox* group) {
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(m, m, m, m);
        column->setSpacing(m);
        auto* grid = new QGridLayout;
        grid->setSpacing(m);
        column->addLayout(grid);
        return grid;
    };
    auto* engine = new QGroupBox(tr("Render Engine :"), this);
    QGridLayout* grid = gridIn(engine);
    layout->addWidget(engine);

    d->preview = new QRadioButton(tr("&Preview Render - OpenGL Single Pass (No Shadows)"), engine);
    d->preview->setObjectName(QStringLiteral("RSOGLCap"));
    d->hardware = new QRadioButton(tr("&Hardware Assisted Render - OpenGL Multi-Pass"), engine);
    d->hardware->setObjectName(QStringLiteral("RSOGLRender"));
    d->software = new QRadioButton(tr("Use &Software - "), engine);
    d->software->setObjectName(QStringLiteral("RSSoftware"));
    // The group makes the three buttons exclusive, which updateRenderEngine relies on when it
    // tests only two of them.
    auto* engines = new QButtonGroup(engine);
    engines->addButton(d->preview, 0);
    engines->addButton(d->hardware, 1);
    engines->addButton(d->software, 2);

    grid->addWidget(d->preview, 0, 0, 1, 3);
    // Column 0 is empty beside the two boxes, which start in column 1. This spacer and the one in
    // row 4 give it a width of two margins, so each box is indented under its radio button.
    grid->addItem(new QSpacerItem(2 * m, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 1, 0);
    grid->addWidget(d->hardware, 2, 0, 1, 3);

    auto* openGL = new QGroupBox(engine);
    // Same object name as the radio button above it, so a lookup by name has to give the widget
    // type as well. The software box below shares its button's name in the same way.
    openGL->setObjectName(QStringLiteral("RSOGLRender"));
    QGridLayout* openGLGrid = gridIn(openGL);
    d->glsl = new QCheckBox(tr("Use &OpenGL Shader (GLSL)"), openGL);
    openGLGrid->addWidget(d->glsl, 0, 0, 1, 2);
    openGLGrid->addWidget(new QLabel(tr("Passes per light :"), openGL), 1, 0);
    d->passes = new KyIntSlider(openGL);
    d->passes->setMinMax(0, kyPassesPositions - 1);
    d->passes->setClamped(true);
    openGLGrid->addWidget(d->passes, 1, 1);
    grid->addWidget(openGL, 3, 1, 1, 2);

    grid->addItem(new QSpacerItem(2 * m, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 4, 0);
    grid->addWidget(d->software, 5, 0, 1, 2);
    d->renderers = new QComboBox(engine);
    d->renderers->setEditable(false);
    grid->addWidget(d->renderers, 5, 2);

    d->pageGroup = new QGroupBox(engine);
    d->pageGroup->setObjectName(QStringLiteral("RSSoftware"));
    d->pageLayout = new QVBoxLayout(d->pageGroup);
    d->pageLayout->setContentsMargins(m, m, m, m);
    d->pageLayout->setSpacing(m);
    grid->addWidget(d->pageGroup, 6, 1, 1, 2);
    grid->setRowStretch(7, 1);

    // The clicked signal comes from a click, not from setChecked, so showing the options' state
    // does not run updateRenderEngine. The combo's activated signal below likewise ignores
    // setCurrentIndex.
    for (QRadioButton* button : {d->preview, d->hardware, d->software})
        connect(button, &QRadioButton::clicked, this, &KyAdvancedRenderTab::updateRenderEngine);
    connect(d->glsl, &QCheckBox::clicked, this, &KyAdvancedRenderTab::updateGLSL);
    connect(d->passes, &KyIntSlider::valueChanged, this, &KyAdvancedRenderTab::updateNumPasses);
    connect(d->renderers, qOverload<int>(&QComboBox::activated), this, &KyAdvancedRenderTab::updateRenderer);

    // Added in the manager's order, so that a combo index is also the manager's renderer index.
    // updateRenderer and activeRendererChanged both depend on this.
    if (renders) {
        for (int i = 0; i < renders->getNumRenderers(); ++i)
            d->renderers->addItem(renders->getRenderer(i)->getRendererName());
    }
    resize(minimumSizeHint());

    connect(options, &KyRenderOptions::renderTypeChanged, this, &KyAdvancedRenderTab::renderTypeChanged);
    connect(options, &KyRenderOptions::openGLPassesChanged, this, &KyAdvancedRenderTab::openGLPassesChanged);
    connect(options, &KyRenderOptions::useGLSLChanged, this, &KyAdvancedRenderTab::useGLSLChanged);
    if (renders)
        connect(renders, &KyRenderMgr::activeRendererChanged, this, &KyAdvancedRenderTab::activeRendererChanged);

    if (help) {
        for (QWidget* widget : {static_cast<QWidget*>(d->preview), static_cast<QWidget*>(d->hardware),
                                static_cast<QWidget*>(openGL), static_cast<QWidget*>(d->software),
                                static_cast<QWidget*>(d->pageGroup)})
            help->setOnlineHelp(widget);
    }
    // The signals connected above report only later changes, so the present state is fetched once
    // here. It has to come last, as the slots it calls use the widgets built before.
    updateFromOptions();
}

KyAdvancedRenderTab::~KyAdvancedRenderTab() = default;

void KyAdvancedRenderTab::applyRendererOptions()
{
    // There is no page when no renderer is active or the active one offers none.
    if (d->page)
        d->page->applyChanges();
}

void KyAdvancedRenderTab::resetRendererOptions()
{
    if (d->page)
        d->page->resetOptions();
}

// Runs the same slots as the change signals, so the first display and later updates follow one
// path. Without a manager the renderer is passed as null, which leaves the page area empty.
void KyAdvancedRenderTab::updateFromOptions()
{
    renderTypeChanged(d->options->renderType());
    openGLPassesChanged(d->options->openGLPasses());
    {
        const QSignalBlocker blocker(d->glsl);
        d->glsl->setChecked(d->options->useGLSL());
    }
    KyRenderMgr* renders = kyAdvancedRenderMgr();
    KyRenderer* active = renders ? renders->getActiveRenderer() : nullptr;
    activeRendererChanged(active);
}

void KyAdvancedRenderTab::updateRenderEngine()
{
    if (d->preview->isChecked())
        d->options->setRenderType(KyRenderOptions::ScreenShot);
    else if (d->hardware->isChecked())
        d->options->setRenderType(KyRenderOptions::HardwareAssisted);
    else
        d->options->setRenderType(KyRenderOptions::Software);
}

void KyAdvancedRenderTab::updateGLSL()
{
    d->options->setUseGLSL(d->glsl->isChecked());
}

// Turns a slider position into a pass count, so position 2 stores 8. The range test keeps the
// index within the table.
void KyAdvancedRenderTab::updateNumPasses(int position)
{
    if (position >= 0 && position < kyPassesPositions)
        d->options->setOpenGLPasses(kyPassesTable[position]);
}

// Only tells the manager of the choice. The combo and the options page follow when the manager's
// activeRendererChanged signal comes back.
void KyAdvancedRenderTab::updateRenderer(int index)
{
    KyRenderMgr* renders = kyAdvancedRenderMgr();
    if (!renders || index < 0 || index >= renders->getNumRenderers())
        return;
    if (KyRenderer* renderer = renders->getRenderer(index))
        renders->setActiveRenderer(renderer);
}

void KyAdvancedRenderTab::renderTypeChanged(KyRenderOptions::RenderType type)
{
    const QSignalBlocker previewBlocker(d->preview);
    const QSignalBlocker hardwareBlocker(d->hardware);
    const QSignalBlocker softwareBlocker(d->software);
    // A type other than ScreenShot and HardwareAssisted shows as software, matching the last
    // branch of updateRenderEngine.
    QRadioButton* checked = type == KyRenderOptions::ScreenShot         ? d->preview
                            : type == KyRenderOptions::HardwareAssisted ? d->hardware
                                                                        : d->software;
    checked->setChecked(true);
}

// Shows the first position whose table value is at least the given count: 5 passes show as
// position 2, which stands for 8, and 20 passes as the last position.
void KyAdvancedRenderTab::openGLPassesChanged(int passes)
{
    int position = kyPassesPositions - 1;
    for (int i = 0; i < kyPassesPositions; ++i) {
        if (kyPassesTable[i] >= passes) {
            position = i;
            break;
        }
    }
    // Without the blocker updateNumPasses would store the rounded count, turning 5 passes into 8
    // merely by showing them.
    const QSignalBlocker blocker(d->passes);
    d->passes->setValue(position);
}

void KyAdvancedRenderTab::useGLSLChanged(bool onOff)
{
    const QSignalBlocker blocker(d->glsl);
    d->glsl->setChecked(onOff);
}

void KyAdvancedRenderTab::activeRendererChanged(KyRenderer* renderer)
{
    // Deleting the page also takes it out of the layout and drops its connection. The pointer is
    // cleared at once because the early returns below leave no page, and Apply and Reset test it.
    delete d->page;
    d->page = nullptr;
    KyRenderMgr* renders = kyAdvancedRenderMgr();
    if (renders) {
        // The combo shows the renderer that renders, wherever the choice was made.
        int index = -1;
        // A null renderer skips the search and leaves -1, which clears the combo's selection.
        for (int i = 0; renderer && i < renders->getNumRenderers(); ++i) {
            if (renders->getRenderer(i) == renderer) {
                index = i;
                break;
            }
        }
        const QSignalBlocker blocker(d->renderers);
        // The combo is filled once, in the constructor, so a renderer past its last entry shows as
        // no selection.
        d->renderers->setCurrentIndex(index < d->renderers->count() ? index : -1);
    }
    if (!renderer)
        return;
    KyOptionsFrame* page = renderer->createOptionsFrame();
    if (!page)
        return;
    d->page = page;
    // From here the group box owns the page; the member is kept for forwarding calls and for
    // replacing the page.
    page->setParent(d->pageGroup);
    page->move(0, 0);
    d->pageLayout->addWidget(page, 0);
    page->show();
    connect(page, &KyOptionsFrame::optionsChanged, this, &KyAdvancedRenderTab::rendererOptionsChanged);
}
