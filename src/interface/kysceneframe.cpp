/*
 * Builds the Scene page's controls and moves their values to and from the application's managers.
 * The start-up scene is read from the content manager once, in the constructor; the three check
 * boxes and the limits chooser are filled from the settings manager by resetOptions, so that call
 * has to come before applyChanges, or the widgets' initial states would be stored. Nothing is
 * stored until applyChanges runs. The start-up chooser ends with a browse entry that is a command
 * and not a value, and changeStartupScene keeps it from staying selected.
 */
#include "interface/kysceneframe.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfilefilter.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

struct KySceneFrame::Private
{
    QComboBox* startup = nullptr;
    QComboBox* limits = nullptr;
    // Index of the last real entry picked in the start-up chooser; a cancelled browse goes back to
    // it.
    int chosen = 0;
    QCheckBox* camOnNew = nullptr;
    QCheckBox* ignoreBackground = nullptr;
    QCheckBox* saveBackground = nullptr;
};

KySceneFrame::KySceneFrame(QWidget* parent)
    : KyOptionsFrame(tr("Scene"), parent)
    , d(std::make_unique<Private>())
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    auto* layout = kyPropertyNew<QVBoxLayout>(this);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);

    layout->addWidget(kyPropertyNew<QLabel>(tr("Default Scene :"), this));
    d->startup = kyPropertyNew<QComboBox>(this);
    d->startup->setObjectName(QStringLiteral("OptionsStartupFile"));
    d->startup->setEditable(false);
    d->startup->addItem(tr("None"));
    const QString scene = kyApp && kyApp->getContentMgr() ? kyApp->getContentMgr()->getStartupScene() : QString();
    if (!scene.isEmpty())
        d->startup->addItem(scene);
    d->startup->addItem(tr("Browse for Scene..."));
    d->chosen = scene.isEmpty() ? 0 : 1;
    d->startup->setCurrentIndex(d->chosen);
    // The activated signal comes from the user's choices alone, so the setCurrentIndex calls here
    // and in changeStartupScene do not run the slot.
    connect(d->startup, &QComboBox::activated, this, &KySceneFrame::changeStartupScene);
    layout->addWidget(d->startup);

    const auto box = [this, layout](const QString& text, const char* name) {
        auto* check = kyPropertyNew<QCheckBox>(text, this);
        check->setObjectName(QLatin1String(name));
        layout->addWidget(check);
        return check;
    };
    // The object name's spelling is the help entry's key.
    d->camOnNew = box(tr("Create a Default Camera on \"New\""), "OptiosCamOnNew");
    d->ignoreBackground = box(tr("Ignore Viewport Background Colors on \"Open\""), "OptionsOpenBGColor");
    d->saveBackground = box(tr("Record Viewport Background Colors on \"Save\""), "OptionsSaveBGColor");

    layout->addWidget(kyPropertyNew<QLabel>(tr("When importing a Pose that does not obey limits :"), this));
    d->limits = kyPropertyNew<QComboBox>(this);
    d->limits->setObjectName(QStringLiteral("m_limitsCombo"));
    d->limits->addItems({tr("Ask me"), tr("Always turn off limits"), tr("Always obey limits")});
    layout->addWidget(d->limits);
    layout->addStretch();

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* w : std::initializer_list<QWidget*>{d->startup, d->camOnNew, d->ignoreBackground,
                                                          d->saveBackground, d->limits})
            help->setOnlineHelp(w);
    }
}

KySceneFrame::~KySceneFrame() = default;

// Leaves the start-up chooser as it is. A key with no stored value shows its default: ask about
// limits, camera on, ignore off, record on.
void KySceneFrame::resetOptions()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    if (!settings)
        return;
    d->limits->setCurrentIndex(settings->getIntValue(QStringLiteral("DefaultLimitsAction"), 0));
    d->camOnNew->setChecked(settings->getBoolValue(QStringLiteral("CamOnNew"), true));
    d->ignoreBackground->setChecked(settings->getBoolValue(QStringLiteral("IgnoreBGColor"), false));
    d->saveBackground->setChecked(settings->getBoolValue(QStringLiteral("SaveBGColor"), true));
}

void KySceneFrame::applyChanges()
{
    if (!kyApp)
        return;
    // Index 0 is "None" and is stored as an empty name, so the translated word never becomes a
    // scene name; the constructor maps an empty name back to index 0.
    if (KyContentMgr* content = kyApp->getContentMgr())
        content->setStartupScene(d->startup->currentIndex() == 0 ? QString() : d->startup->currentText());
    if (KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr()) {
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), d->limits->currentIndex());
        settings->setBoolValue(QStringLiteral("CamOnNew"), d->camOnNew->isChecked());
        settings->setBoolValue(QStringLiteral("SaveBGColor"), d->saveBackground->isChecked());
        settings->setBoolValue(QStringLiteral("IgnoreBGColor"), d->ignoreBackground->isChecked());
    }
}

// The last entry opens the file dialog; any other index is simply remembered. With "None", one
// scene and the browse entry, n is 3 and index 2 browses.
void KySceneFrame::changeStartupScene(int index)
{
    const int n = d->startup->count();
    if (index != n - 1) {
        d->chosen = index;
        return;
    }
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    const KyFileFilter filter(tr("KAV files"), QStringList{QStringLiteral("kav"), QStringLiteral("ks"), QStringLiteral("ksb")});
    QString path;
    if (window && window->doFileDialog(true, tr("Startup Scene"), content ? content->getContentDirectoryPath(0) : QString(),
                                       filter, path, nullptr, this)) {
        int found = -1;
        // Stops short of the browse entry. A path already listed is selected again instead of
        // being added twice.
        for (int i = 0; i < n - 1 && found < 0; ++i) {
            if (d->startup->itemText(i) == path)
                found = i;
        }
        if (found < 0) {
            // Inserting at n - 1 pushes the browse entry down, so it stays last: with n = 2 the
            // path gets index 1 and browsing moves to 2.
            d->startup->insertItem(n - 1, path);
            found = n - 1;
        }
        d->chosen = found;
    }
    // Runs after a cancelled dialog too, taking the selection off the browse entry; applyChanges
    // would otherwise store that entry's text as the scene.
    d->startup->setCurrentIndex(d->chosen);
}
