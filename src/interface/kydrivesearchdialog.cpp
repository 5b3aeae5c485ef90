/*
 * Lets the user tick drives and walks them for folders that contain Runtime/Libraries, collecting
 * the paths for getFoundPaths(). The walk runs in the GUI thread inside doSearch(), and
 * searchDirectory() processes events at each folder to keep the dialog responsive. So Cancel and
 * Escape can arrive in mid-walk; they then only set cancelRequested, the recursion unwinds, and
 * doSearch() itself closes the dialog. The finished flag tells the two situations apart.
 */
#include "interface/kydrivesearchdialog.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QStorageInfo>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>

struct KyDriveSearchDialog::Private
{
    QLabel* info = nullptr;
    QLabel* status = nullptr;
    QTreeWidget* drives = nullptr;
    QPushButton* search = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QTextEdit* results = nullptr;
    QStringList drivesToSearch;
    // A cancelled search leaves here what it had found by then.
    QStringList foundPaths;
    // False only while doSearch() is walking; reject() and cancelSearch() close the dialog only
    // when it is true.
    bool finished = true;
    bool cancelRequested = false;
    QString progressPrefix;
    int foldersVisited = 0;
    // Rewriting the label at every folder costs more than the walk itself on a fast disk.
    QElapsedTimer sinceProgress;
};

namespace {

QStringList& kyDriveSearchTestRoots()
{
    static QStringList roots;
    return roots;
}

} // namespace

// Test roots, when set, replace the real ones. Otherwise the home folder comes first, then ready
// volumes mounted below the three bases. The prefix ends in a slash, so /mnt/data matches but a
// volume mounted on /mnt itself does not. A root that is already listed is not added twice.
QStringList KyDriveSearchDialog::searchRoots()
{
    if (!kyDriveSearchTestRoots().isEmpty())
        return kyDriveSearchTestRoots();
    QStringList roots{QDir::homePath()};
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const char* base : {"/media", "/run/media", "/mnt"}) {
        const QString prefix = QLatin1String(base) + QLatin1Char('/');
        for (const QStorageInfo& volume : volumes) {
            const QString root = volume.rootPath();
            if (volume.isValid() && volume.isReady() && root.startsWith(prefix) && !roots.contains(root))
                roots.append(root);
        }
    }
    return roots;
}

// Has to be called before a dialog is built, as the constructor fills the drive list from
// searchRoots(). An empty list brings back the real roots.
void KyDriveSearchDialog::setTestRoots(const QStringList& roots)
{
    kyDriveSearchTestRoots() = roots;
}

KyDriveSearchDialog::KyDriveSearchDialog(QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , d(std::make_unique<Private>())
{
    setModal(true);
    d->info = new QLabel(tr("KAV Studio can search for directories that\n"
                            "may contain content from other programs\n"
                            "that KAV Studio can read. Please indicate\n"
                            "which drives you want KAV Studio to search.\n"
                            "NOTE: On large drives or network drives\n"
                            "this operation can take several minutes."),
                         this);
    d->info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d->status = new QLabel(this);
    d->status->hide();
    d->drives = new QTreeWidget(this);
    d->drives->setHeaderLabels({tr("Drives")});
    d->drives->header()->setStretchLastSection(true);
    d->drives->setRootIsDecorated(false);
    d->drives->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QString& root : searchRoots()) {
        auto* item = new QTreeWidgetItem(d->drives, {root});
        // Each drive starts ticked; the item's text is the path that collectCheckedDrives() reads
        // back.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    d->results = new QTextEdit(this);
    d->results->setReadOnly(true);
    d->results->hide();
    d->search = new QPushButton(tr("Do &Search"), this);
    connect(d->search, &QPushButton::clicked, this, &KyDriveSearchDialog::doSearch);
    d->ok = new QPushButton(tr("&OK"), this);
    connect(d->ok, &QPushButton::clicked, this, &QDialog::accept);
    d->ok->hide();
    d->cancel = new QPushButton(tr("&Cancel"), this);
    connect(d->cancel, &QPushButton::clicked, this, &KyDriveSearchDialog::cancelSearch);
    setWindowTitle(tr("Search for content directories"));
    setMinimumSize(350, 200);
}

KyDriveSearchDialog::~KyDriveSearchDialog() = default;

QStringList KyDriveSearchDialog::getFoundPaths() const
{
    return d->foundPaths;
}

// Places both views at once: text and drive list before the search, status and results during it.
// They may overlap because doSearch() hides one pair and shows the other. With width 350 and
// margin 10, iw is 330, the text gets 2 * 320 / 3 = 213, and the drive list starts at 233 and is
// 107 wide.
void KyDriveSearchDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QStyle* style = QApplication::style();
    const int m = style->pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin));
    const int bh = style->pixelMetric(QStyle::PixelMetric(KyStyle::ButtonHeight));
    const int iw = width() - 2 * m;
    const int ih = height() - 2 * m;
    const int l = (2 * (iw - m)) / 3;
    const int b = (iw - m) / 3;
    const int lh = ih - bh - m;
    d->info->setGeometry(m, m, l, lh);
    d->drives->setGeometry(l + 2 * m, m, iw - l - m, lh);
    d->search->setGeometry(m, ih - bh, b, bh);
    d->status->setGeometry(m, m, iw, bh);
    d->results->setGeometry(m, bh + 2 * m, iw, ih - 2 * bh - 3 * m);
    d->ok->setGeometry(b + m, ih - bh, b, bh);
    d->cancel->setGeometry(2 * b + 2 * m, ih - bh, iw - 2 * b - 2 * m, bh);
}

void KyDriveSearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centre of the screen less centre of the dialog: for 1920 by 1080 at the origin and a
        // dialog of 350 by 200, (959, 539) - (174, 99) = (785, 440).
        const QRect area = screen->geometry();
        const QRect own = rect();
        move(QPoint((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2) -
             QPoint((own.left() + own.right()) / 2, (own.top() + own.bottom()) / 2));
    }
}

void KyDriveSearchDialog::collectCheckedDrives()
{
    d->drivesToSearch.clear();
    for (int i = 0; i < d->drives->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = d->drives->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            d->drivesToSearch.append(item->text(0));
    }
}

static void kyDriveSearchStoreDone(bool done)
{
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr)
        settings->setBoolValue(QStringLiteral("/DidDirSearch"), done);
}

void KyDriveSearchDialog::later()
{
    collectCheckedDrives();
    kyDriveSearchStoreDone(false);
    reject();
}

void KyDriveSearchDialog::never()
{
    collectCheckedDrives();
    kyDriveSearchStoreDone(true);
    reject();
}

void KyDriveSearchDialog::reject()
{
    // Escape arrives here too. During a walk the dialog must stay open, since doSearch() is still
    // using its widgets.
    if (!d->finished) {
        d->cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void KyDriveSearchDialog::cancelSearch()
{
    if (d->finished) {
        reject();
        return;
    }
    d->cancelRequested = true;
}

void KyDriveSearchDialog::doSearch()
{
    d->finished = false;
    d->cancelRequested = false;
    d->info->hide();
    d->drives->hide();
    d->search->hide();
    d->status->show();
    d->results->show();
    d->ok->show();
    d->ok->setEnabled(false);
    KyApp::setBusyCursor();
    // Lets the switched view and the disabled OK button appear before the walk starts.
    QCoreApplication::processEvents();
    collectCheckedDrives();
    // Counts over all drives; it does not start again at each one.
    d->foldersVisited = 0;
    for (const QString& drive : std::as_const(d->drivesToSearch)) {
        if (kyApp)
            kyApp->statusLine(tr("Searching for content directories on %1").arg(drive), true);
        d->progressPrefix = tr("Searching %1...").arg(drive);
        d->status->setText(d->progressPrefix);
        d->sinceProgress.start();
        QDir dir(drive);
        searchDirectory(dir);
        // Updates come at most every 50 ms, so the last count of a drive has to be shown
        // explicitly.
        if (!d->cancelRequested)
            showProgress();
    }
    // Stored for a cancelled search as well, because this comes before the test for cancelling.
    kyDriveSearchStoreDone(true);
    KyApp::clearBusyCursor();
    if (d->cancelRequested) {
        if (kyApp)
            kyApp->statusLine(tr("User cancelled search."), true);
        d->finished = true;
        // Calls the base class directly: the search has ended and the override has nothing left to
        // hold back.
        QDialog::reject();
        return;
    }
    if (kyApp)
        kyApp->statusLine(tr("Search finished, %1 content directories found.").arg(d->foundPaths.size()), true);
    d->status->setText(tr("Finished Searching."));
    d->ok->setEnabled(true);
    d->finished = true;
    if (d->foundPaths.isEmpty())
        d->results->append(tr("No Directories Found."));
}

// One QDir is shared by the whole recursion, so each call must leave it at the folder it was
// given; every successful cd() is paired with its way back up. On cancelling, each level returns
// without going deeper.
void KyDriveSearchDialog::searchDirectory(QDir& dir)
{
    if (d->cancelRequested)
        return;
    // Once per folder, so that the dialog and its Cancel button stay alive during the walk.
    QCoreApplication::processEvents();
    if (dir.cd(QStringLiteral("Runtime/Libraries"))) {
        // The cd() above went down two levels at once, so two steps lead back to the folder to
        // report.
        dir.cdUp();
        dir.cdUp();
        const QString found = dir.absolutePath();
        d->foundPaths.append(found);
        d->results->append(tr("Found %1").arg(found));
    }
    // Links are never followed, so the walk cannot loop.
    const QStringList names =
        dir.entryList({QStringLiteral("[^.]*")}, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    // The names were read before the loop, as dir moves during it. Folders that cannot be entered
    // are skipped, and the walk also goes on below a folder already reported as found.
    for (const QString& name : names) {
        if (dir.cd(name)) {
            searchDirectory(dir);
            dir.cdUp();
        }
    }
    directoryChecked();
}

void KyDriveSearchDialog::directoryChecked()
{
    ++d->foldersVisited;
    if (d->sinceProgress.elapsed() >= 50)
        showProgress();
}

void KyDriveSearchDialog::showProgress()
{
    d->status->setText(d->progressPrefix + tr("   %1 directories checked").arg(d->foldersVisited));
    // Restarts the 50 ms wait that directoryChecked() measures.
    d->sinceProgress.start();
}
