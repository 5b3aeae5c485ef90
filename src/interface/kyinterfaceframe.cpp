/*
 * Builds the options page for tool tips, the activity image, the manipulation draw style and the
 * OpenGL settings. The constructor finds out what the driver supports and creates either a control
 * or a label for each such setting. resetOptions() loads the controls from the running program,
 * and applyChanges() writes them to the main window, the settings and the OpenGL object before it
 * updates the viewports. The buttons for hardware information, the tutorial listing and the
 * factory defaults act at once, without waiting for applyChanges().
 */
#include "interface/kyinterfaceframe.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "interface/kyabouthardwaredlg.h"
#include "interface/kyboolbutton.h"
#include "interface/kyenumslider.h"
#include "interface/kyhelpmgr.h"
#include "interface/kyintslider.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

// The widgets belong to their Qt parents; these pointers only reach them. A control the driver
// does not support stays null, so code that uses one has to test it first.
struct KyInterfaceFrame::Private
{
    QCheckBox* toolTips = nullptr;
    QComboBox* drawStyle = nullptr;
    QComboBox* activity = nullptr;
    QPushButton* tutorial = nullptr;
    QPushButton* restore = nullptr;
    // Either a KyBoolButton or the label that says it is not supported, so it is never null after
    // construction; a qobject_cast tells the two apart.
    QWidget* antialiasing = nullptr;
    KyBoolButton* pixelBuffer = nullptr;
    KyEnumSlider* pixelBufferSize = nullptr;
    KyIntSlider* texture = nullptr;
    KyBoolButton* optimisation = nullptr;
};

namespace {

// Null without an application object, so callers test the result and fall back on defaults or skip
// the step.
KyAppSettingsMgr* kyInterfaceSettings()
{
    return kyApp ? kyApp->getAppSettingsMgr() : nullptr;
}

KyBoolButton::ButtonState kyInterfaceState(bool on)
{
    return on ? KyBoolButton::BStOn : KyBoolButton::BStOff;
}

} // namespace

// Turns a size limit into a slider position, rounding up to the next step: up to 512 gives 0, 513
// to 1024 gives 1, and anything larger gives 2. A limit of 768 therefore shows as "1k x 1k", and
// applying the page then sets 1024.
int KyInterfaceFrame::sizeChoice(int maxSize)
{
    return maxSize > 1024 ? 2 : maxSize > 512 ? 1 : 0;
}

// Undoes sizeChoice() for exactly 512, 1024 and 2048; a position outside 0 to 2 counts as the
// middle one.
int KyInterfaceFrame::choiceSize(int choice)
{
    switch (choice) {
    case 0:
        return 512;
    case 2:
        return 2048;
    default:
        return 1024;
    }
}

KyInterfaceFrame::KyInterfaceFrame(QWidget* parent)
    : KyOptionsFrame(tr("Interface"), parent)
    , d(std::make_unique<Private>())
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    // Asked once, since the answers decide which widgets exist for the life of the frame. Without
    // an OpenGL object all three count as unsupported.
    const bool multisample = kyOGL && kyOGL->isMultisampleSupported();
    const bool pixelBuffers = kyOGL && kyOGL->getPBuffer() && KyPBuffer::isSupported();
    const bool vbo = kyOGL && kyOGL->isVBOSupported();
    KyAppSettingsMgr* settings = kyInterfaceSettings();

    auto* layout = kyPropertyNew<QVBoxLayout>(this);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);

    d->toolTips = kyPropertyNew<QCheckBox>(tr("Show Tool Tips"), this);
    d->toolTips->setObjectName(QStringLiteral("InterfaceToolTips"));
    // Only a starting value: resetOptions() replaces it with the state of the main window.
    d->toolTips->setChecked(settings ? settings->getBoolValue(QStringLiteral("ToolTips"), true) : true);
    layout->addWidget(d->toolTips);

    auto* activityRow = kyPropertyNew<QHBoxLayout>();
    activityRow->addWidget(kyPropertyNew<QLabel>(tr("Activity Image:"), this));
    // Left empty here, because resetOptions() fills it from the pane manager.
    d->activity = kyPropertyNew<QComboBox>(this);
    d->activity->setObjectName(QStringLiteral("ActivityImage"));
    activityRow->addWidget(d->activity, 100);
    layout->addLayout(activityRow);

    auto* group = kyPropertyNew<QGroupBox>(tr("OpenGL :"), this);
    group->setObjectName(QStringLiteral("InterfaceOpenGL"));
    auto* groupLayout = kyPropertyNew<QVBoxLayout>(group);
    groupLayout->setContentsMargins(m, m, m, m);
    groupLayout->setSpacing(m);
    auto* grid = kyPropertyNew<QGridLayout>();
    grid->setColumnStretch(2, 1);
    groupLayout->addLayout(grid);
    // Makes a new label at each call, since a widget can stand in only one cell of the grid.
    const auto notSupported = [group] {
        return kyPropertyNew<QLabel>(tr("<Not supported by your OpenGL driver>"), group);
    };

    grid->addWidget(kyPropertyNew<QLabel>(tr("Manipulation Draw Style :"), group), 0, 0);
    d->drawStyle = kyPropertyNew<QComboBox>(group);
    d->drawStyle->setObjectName(QStringLiteral("InterfaceOGL"));
    // The order is fixed by applyChanges(), which casts the index straight to
    // KyViewportMgr::QDMode: "Wireframe Box" is mode 1. An entry put in between would shift the
    // modes after it.
    d->drawStyle->addItems({tr("Off"), tr("Wireframe Box"), tr("Smooth-Shaded Box")});
    // A stored number outside 0 to 2 leaves the combo without a current entry, which reads back as
    // -1.
    d->drawStyle->setCurrentIndex(settings ? settings->getIntValue(QStringLiteral("QuickDraw"), 0) : 0);
    grid->addWidget(d->drawStyle, 0, 1, 1, 3);

    grid->addWidget(kyPropertyNew<QLabel>(tr("Hardware AntiAliasing :"), group), 1, 0);
    if (multisample)
        d->antialiasing = kyPropertyNew<KyBoolButton>(group);
    else
        d->antialiasing = notSupported();
    grid->addWidget(d->antialiasing, 1, 1, 1, 3);

    grid->addWidget(kyPropertyNew<QLabel>(tr("OpenGL Textures:"), group), 2, 0);
    grid->addWidget(kyPropertyNew<QLabel>(tr("Performance"), group), 2, 1);
    d->texture = kyPropertyNew<KyIntSlider>(group);
    d->texture->setTextVisible(false);
    // The position passes to and from the OpenGL object without conversion, so this range has to
    // agree with OGLTexQuality.
    d->texture->setMinMax(0, 3);
    d->texture->setClamped(true);
    grid->addWidget(d->texture, 2, 2);
    grid->addWidget(kyPropertyNew<QLabel>(tr("Quality"), group), 2, 3);

    grid->addWidget(kyPropertyNew<QLabel>(tr("Pixel Buffer :"), group), 3, 0);
    if (pixelBuffers) {
        d->pixelBuffer = kyPropertyNew<KyBoolButton>(group);
        grid->addWidget(d->pixelBuffer, 3, 1);
        d->pixelBufferSize = kyPropertyNew<KyEnumSlider>(group);
        // The order has to agree with sizeChoice() and choiceSize(), which treat the positions 0,
        // 1 and 2 as 512, 1024 and 2048.
        for (const char* size : {"512 x 512", "1k x 1k", "2k x 2k"})
            d->pixelBufferSize->addItem(QLatin1String(size));
        grid->addWidget(d->pixelBufferSize, 3, 2, 1, 2);
    } else {
        grid->addWidget(notSupported(), 3, 1);
    }

    grid->addItem(kyPropertyNew<QSpacerItem>(m, m), 5, 0, 1, 4);
    auto* about = kyPropertyNew<QPushButton>(tr("About Current &Hardware..."), group);
    connect(about, &QPushButton::clicked, this, &KyInterfaceFrame::showAboutDlg);
    grid->addWidget(about, 6, 0, 1, 4);

    grid->addWidget(kyPropertyNew<QLabel>(tr("Display Optimization :"), group), 7, 0);
    if (vbo) {
        d->optimisation = kyPropertyNew<KyBoolButton>(group);
        grid->addWidget(d->optimisation, 7, 1);
    } else {
        grid->addWidget(notSupported(), 7, 1);
    }
    layout->addWidget(group);
    layout->addStretch();

    d->tutorial = kyPropertyNew<QPushButton>(tr("&Show the \"Tutorial Listing\" at Start-up"), this);
    d->tutorial->setObjectName(QStringLiteral("StartupVideoQuestionRestore"));
    connect(d->tutorial, &QPushButton::clicked, this, &KyInterfaceFrame::restoreStartupVideoTutorialsQuestionDlg);
    layout->addWidget(d->tutorial);
    d->restore = kyPropertyNew<QPushButton>(tr("&Restore Factory Defaults"), this);
    d->restore->setObjectName(QStringLiteral("InterfaceRestore"));
    connect(d->restore, &QPushButton::clicked, this, &KyInterfaceFrame::restoreDefaults);
    layout->addWidget(d->restore);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(d->toolTips);
        help->setOnlineHelp(group);
        help->setOnlineHelp(d->restore);
    }
}

KyInterfaceFrame::~KyInterfaceFrame() = default;

// Reads the live objects rather than the stored settings, so a value changed elsewhere shows up
// here. The draw style is not among them: its combo is set by the constructor. Without an OpenGL
// object the texture slider keeps the value it has.
void KyInterfaceFrame::resetOptions()
{
    if (auto* button = qobject_cast<KyBoolButton*>(d->antialiasing))
        button->setState(kyInterfaceState(kyOGL && kyOGL->isMultisampleEnabled()));
    if (kyOGL)
        d->texture->setValue(kyOGL->getTextureQuality());
    if (d->pixelBuffer)
        d->pixelBuffer->setState(kyInterfaceState(KyPBuffer::isEnabled()));
    if (d->pixelBufferSize && kyOGL && kyOGL->getPBuffer())
        d->pixelBufferSize->setValue(sizeChoice(kyOGL->getPBuffer()->getMaxSize()));
    if (d->optimisation)
        d->optimisation->setState(kyInterfaceState(kyOGL && kyOGL->isDisplayOptimizationEnabled()));
    const KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    // Refilled at each show, as images may have been added to the folder since. A freshly filled
    // combo has its first entry current, which an image that is not listed leaves so.
    d->activity->clear();
    if (const KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr) {
        d->activity->addItems(panes->getActivityBarImageList());
        const int current = d->activity->findText(panes->getActivityBarImage(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (current >= 0)
            d->activity->setCurrentIndex(current);
    }
    d->toolTips->setChecked(window ? window->areToolTipsEnabled() : true);
}

// Each target is tested on its own, so a missing main window, settings manager or OpenGL object
// skips its own part and the rest is still applied.
void KyInterfaceFrame::applyChanges()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyAppSettingsMgr* settings = kyInterfaceSettings();
    // The window call changes the running program; the settings entry below is what the
    // constructor reads when the page is next built.
    if (window)
        window->setToolTipsEnabled(d->toolTips->isChecked());
    if (settings)
        settings->setBoolValue(QStringLiteral("ToolTips"), d->toolTips->isChecked());

    const int drawStyle = d->drawStyle->currentIndex();
    KyViewportMgr* viewports = window ? window->getViewportMgr() : nullptr;
    // An index of -1 means no entry is current and must not be cast to a mode.
    if (viewports && drawStyle >= 0)
        viewports->setQuickDrawMode(KyViewportMgr::QDMode(drawStyle));
    if (settings)
        settings->setIntValue(QStringLiteral("QuickDraw"), drawStyle);

    // An empty combo means there was no pane manager to fill it from: nothing to choose.
    if (KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr; panes && d->activity->count() > 0)
        panes->setActivityBarImage(d->activity->currentText());

    if (kyOGL) {
        if (auto* button = qobject_cast<KyBoolButton*>(d->antialiasing))
            kyOGL->setMultisampleEnabled(button->getState() == KyBoolButton::BStOn);
        kyOGL->setTextureQuality(KyOpenGL::OGLTexQuality(d->texture->getValue()));
        KyPBuffer* buffer = kyOGL->getPBuffer();
        // The button shows that pixel buffers were supported when the page was built; the buffer
        // itself is fetched anew and may be null, so both are tested.
        if (d->pixelBuffer && buffer)
            buffer->setEnabled(d->pixelBuffer->getState() == KyBoolButton::BStOn);
        if (d->pixelBufferSize && buffer)
            buffer->setMaxSize(choiceSize(d->pixelBufferSize->getValue()));
        if (d->optimisation)
            kyOGL->setDisplayOptimizationEnabled(d->optimisation->getState() == KyBoolButton::BStOn);
    }

    // Comes after the OpenGL object has its new values, so that the views update from those. A
    // position may have no viewport, or a viewport without a 3D view; with no viewport manager the
    // loop does not start.
    for (int i = 0; viewports && i < 4; ++i) {
        if (KyViewport* viewport = viewports->getViewport(i))
            if (Ky3DViewport* view = viewport->get3DViewport())
                view->updateGLOptions();
    }
}

void KyInterfaceFrame::showAboutDlg()
{
    // An open modal dialog is preferred as parent, so that the new dialog opens above it and not
    // behind; otherwise the main window serves, or null without an application object.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent && kyApp)
        parent = kyApp->getInterface();
    KyAboutHardwareDlg dialog(parent);
    KyMessageService::execDialog(&dialog);
}

void KyInterfaceFrame::restoreStartupVideoTutorialsQuestionDlg()
{
    if (KyAppSettingsMgr* settings = kyInterfaceSettings()) {
        // The path is state of the shared settings manager. Each push needs its pop, or later
        // reads and writes elsewhere would land under "Wizard".
        settings->pushPath(QStringLiteral("Wizard"));
        // These keys say what not to show, so false is the value that lets the boxes appear again.
        settings->setBoolValue(QStringLiteral("DontShowStartupWizardDlg"), false);
        settings->setBoolValue(QStringLiteral("DontShowNewContentDlg"), false);
        settings->popPath();
    }
    KyMessageService::ask(messageParent(), KyMessageService::Information, tr("View Tutorials for KAV Studio"),
                          tr("The next time KAV Studio is started,\n"
                             "it will display the \"View Tutorials\" message box."),
                          {tr("&OK")});
}

void KyInterfaceFrame::restoreDefaults()
{
    const int answer = KyMessageService::ask(
        messageParent(), KyMessageService::Warning, tr("Warning"),
        tr("If you continue, KAV Studio will be completely reset to it's default factory settings,\n"
           "just as it was when it was first installed. Are you sure you want to continue?"),
        {tr("&Yes"), tr("&No")}, 0, 1);
    // Answers count the buttons from 0, so only "Yes" goes on; anything else returns before a
    // setting is touched.
    if (answer != 0)
        return;
    if (kyApp)
        kyApp->restoreDefaults();
    KyMessageService::ask(messageParent(), KyMessageService::Information, tr("Defaults Reset"),
                          tr("Please restart KAV Studio so that the default settings can be applied."), {tr("&OK")});
    // Closed as Cancel closes it: the pages must not write the old values back over the reset.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // The frame may sit several widgets deep, so the walk goes up until it meets a dialog. The
        // innermost one is closed and the loop ends, which leaves dialogs further out open.
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            dialog->reject();
            break;
        }
    }
}
