#include "actions/kycustomizedlg.h"

#include "actions/kyactionmgr.h"
#include "actions/kyactionsframe.h"
#include "actions/kyactivitiesframe.h"
#include "actions/kymenusframe.h"
#include "actions/kytoolbarsframe.h"
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "fileio/kyfilefilter.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyoptionsframe.h"
#include "interface/kypanemgr.h"
#include "actions/kyviewmanipframe.h"
#include "style/kystyle.h"

#include <QtGui/QCursor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>

#include <initializer_list>
#include <new>

namespace {

KyMainWindow* kyCustomizedInterface()
{
    return kyApp ? kyApp->getInterface() : nullptr;
}

// The action manager once the user chose an interface configuration file; null without an
// interface or when the user gave up.
KyActionMgr* kyChooseConfigFile(QWidget* parent, bool open, const QString& caption, QString& file)
{
    KyMainWindow* window = kyCustomizedInterface();
    KyActionMgr* mgr = window ? window->getActionMgr() : nullptr;
    if (!mgr)
        return nullptr;
    const KyFileFilter filter(KyCustomizeDlg::tr("KAV Studio UI Config"), QStringLiteral("ksx"));
    return window->doFileDialog(open, caption, kyApp->getResourcesPath(), filter, file, nullptr, parent) ? mgr
                                                                                                            : nullptr;
}

// Every page that was made, in the order given; a page the dialog does not hold is skipped.
void kyForPages(std::initializer_list<KyOptionsFrame*> pages, void (KyOptionsFrame::*call)())
{
    for (KyOptionsFrame* page : pages) {
        if (page)
            (page->*call)();
    }
}

} // namespace

struct KyCustomizeDlg::Private
{
    QPushButton* optionsButton = nullptr;
    QMenu* optionsMenu = nullptr;
    QTabWidget* tabs = nullptr;
    KyActionsFrame* actions = nullptr;
    KyActivitiesFrame* activities = nullptr;
    KyMenusFrame* menus = nullptr;
    KyToolBarsFrame* toolBars = nullptr;
    KyOptionsFrame* viewManip = nullptr;

    // The interface as it was at opening, and whether each snapshot was written: Cancel restores
    // only from a snapshot that this dialog wrote.
    QString actionSnapshot;
    QString layoutSnapshot;
    bool actionSnapshotWritten = false;
    bool layoutSnapshotWritten = false;
};

KyCustomizeDlg::KyCustomizeDlg(QWidget* parent)
    : KyBasicDialog(parent, "Customize")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    const int buttonHeight = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);

    if (KyMainWindow* window = kyCustomizedInterface()) {
        const QString temp = kyApp->getTempPath();
        d->actionSnapshot = QStringLiteral("%1/%2").arg(temp, QStringLiteral("tempaction.ksx"));
        d->layoutSnapshot = QStringLiteral("%1/%2").arg(temp, QStringLiteral("templayout.ksx"));
        if (KyActionMgr* mgr = window->getActionMgr())
            d->actionSnapshotWritten = mgr->saveInterfaceFile(d->actionSnapshot);
        if (KyPaneMgr* panes = window->getPaneMgr())
            d->layoutSnapshotWritten = panes->saveLayout(d->layoutSnapshot) == 0;
    }

    setWindowTitle(tr("Customize KAV Studio"));
    auto* grid = new QGridLayout;
    grid->setSpacing(margin);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    addLayout(grid);

    auto* actionsBox = new QGroupBox(tr("Actions :"), this);
    auto* actionsLayout = new QVBoxLayout(actionsBox);
    actionsLayout->addSpacing(margin + 1);
    grid->addWidget(actionsBox, 0, 0);

    auto* viewBox = new QGroupBox(tr("View Shortcuts :"), this);
    auto* viewLayout = new QVBoxLayout(viewBox);
    grid->addWidget(viewBox, 1, 0);

    d->tabs = new QTabWidget(this);
    grid->addWidget(d->tabs, 0, 1, 2, 1);

    // The pages in the order they fill themselves from the live interface; each stands where its
    // box or tab is, and a page the dialog does not make leaves its place empty.
    d->actions = new KyActionsFrame(actionsBox, "ActionsTab");
    d->viewManip = new KyViewManipFrame(viewBox, "ViewManipTab");
    d->activities = new KyActivitiesFrame(d->tabs, "ActivitiesTab");
    d->menus = new KyMenusFrame(d->tabs, "MenusTab");
    d->toolBars = new KyToolBarsFrame(d->tabs, "ToolBarsTab");
    if (d->actions)
        actionsLayout->addWidget(d->actions);
    viewLayout->addWidget(d->viewManip);
    for (KyOptionsFrame* page : std::initializer_list<KyOptionsFrame*>{d->activities, d->menus, d->toolBars}) {
        if (page)
            d->tabs->addTab(page, page->getLabel());
    }

    d->optionsButton = new QPushButton(d->tabs);
    if (buttonHeight > 0)
        d->optionsButton->setFixedSize(buttonHeight, buttonHeight);
    d->optionsButton->setIcon(
        QIcon(style()->standardPixmap(QStyle::StandardPixmap(KyStyle::PopArrowPixmap), nullptr, this)));
    d->tabs->setCornerWidget(d->optionsButton, Qt::TopRightCorner);
    connect(d->optionsButton, &QPushButton::clicked, this, &KyCustomizeDlg::showOptionsMenu);

    d->optionsMenu = new QMenu(this);
    d->optionsMenu->addAction(tr("Import..."), this, &KyCustomizeDlg::doImport);
    d->optionsMenu->addAction(tr("Export..."), this, &KyCustomizeDlg::doExport);
    d->optionsMenu->addSeparator();
    d->optionsMenu->addAction(tr("Restore Defaults"), this, &KyCustomizeDlg::doRestoreDefaults);

    resize(minimumSizeHint().expandedTo(QSize(600, 600)));
    setMinimumSize(600, 600);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (KyOptionsFrame* page : std::initializer_list<KyOptionsFrame*>{d->actions, d->viewManip, d->menus, d->toolBars}) {
            if (page)
                help->setOnlineHelp(page);
        }
    }
}

KyCustomizeDlg::~KyCustomizeDlg() = default;

KyActionsFrame* KyCustomizeDlg::getActionsFrame() const
{
    return d->actions;
}

void KyCustomizeDlg::accept()
{
    // Custom actions made on the actions page exist before the menus and toolbars that name them
    // are rebuilt, and the activity layouts, which name both, come last.
    kyForPages({d->actions, d->viewManip, d->menus, d->toolBars, d->activities}, &KyOptionsFrame::applyChanges);
    KyBasicDialog::accept();
}

void KyCustomizeDlg::reject()
{
    if (KyMainWindow* window = kyCustomizedInterface()) {
        bool restored = true;
        // Custom actions are removed only when the snapshot will bring them back: a snapshot that
        // is missing or damaged leaves the interface as it is rather than without them.
        if (KyActionMgr* mgr = window->getActionMgr()) {
            if (d->actionSnapshotWritten && KyActionMgr::isInterfaceFile(d->actionSnapshot)) {
                mgr->removeAllCustomActions();
                restored = mgr->loadInterfaceFile(d->actionSnapshot);
            } else {
                restored = false;
            }
        }
        if (KyPaneMgr* panes = window->getPaneMgr()) {
            if (!d->layoutSnapshotWritten || panes->restoreLayout(d->layoutSnapshot) != 0)
                restored = false;
        }
        if (!restored)
            KyMessageService::warning(this, tr("Customize KAV Studio"),
                                      tr("The interface could not be restored as it was when the dialog opened. "
                                         "It is left as it is."));
    }
    KyBasicDialog::reject();
}

void KyCustomizeDlg::showOptionsMenu()
{
    if (d->optionsMenu)
        d->optionsMenu->exec(QCursor::pos());
}

void KyCustomizeDlg::doExport()
{
    QString file;
    KyActionMgr* mgr = kyChooseConfigFile(this, false, tr("Select a Configuration File to Export"), file);
    if (!mgr)
        return;
    KyApp::setBusyCursor();
    const bool saved = mgr->saveInterfaceFile(file);
    KyApp::clearBusyCursor();
    if (!saved)
        KyMessageService::warning(this, tr("Export failed"),
                                  tr("Error writing %1: %2").arg(file, getErrorMessage(KY_UNABLE_TO_OPEN_FILE)));
}

void KyCustomizeDlg::doImport()
{
    QString file;
    KyActionMgr* mgr = kyChooseConfigFile(this, true, tr("Select a Configuration File to Import"), file);
    if (!mgr)
        return;
    // Checked whole before anything is removed: a file of another kind must leave the custom
    // actions where they are.
    if (!KyActionMgr::isInterfaceFile(file)) {
        KyMessageService::warning(this, tr("Import failed"),
                                  tr("%1 is not a KAV Studio interface configuration file.").arg(file));
        return;
    }
    KyApp::setBusyCursor();
    mgr->removeAllCustomActions();
    mgr->loadInterfaceFile(file);
    // The view shortcuts page too: the file set the viewport's mouse accelerators, and the page
    // would otherwise write the old ones back on Accept.
    kyForPages({d->actions, d->viewManip, d->menus, d->toolBars}, &KyOptionsFrame::resetOptions);
    KyApp::clearBusyCursor();
}

void KyCustomizeDlg::doRestoreDefaults()
{
    KyMainWindow* window = kyCustomizedInterface();
    KyActionMgr* mgr = window ? window->getActionMgr() : nullptr;
    if (!mgr)
        return;
    mgr->buildDefaultInterface();
    kyForPages({d->actions, d->menus, d->toolBars}, &KyOptionsFrame::resetOptions);
}
