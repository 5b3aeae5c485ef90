/*
 * Edits three lists of directory paths through a single list widget and replays the edits on the
 * content manager. resetOptions() loads the lists and drops whatever was queued; adding, removing
 * and searching change the widget and append to one queue; applyChanges() runs that queue from
 * front to back. The widget holds the current state of the list on show, whose stored copy is
 * refreshed only when the user switches type. Each queued edit carries its type, so edits to
 * different lists can sit mixed in the queue.
 */
#include "interface/kycontentframe.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "interface/kydiraction.h"
#include "interface/kyhelpmgr.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// The values serve both as combo box indexes and as the type of a queued edit, so their order must
// match the order of the entries added in the constructor.
enum KyContentFrameType { KyContentDirs = 0, KyPoserDirs = 1, KyImportDirs = 2 };

} // namespace

struct KyContentFrame::Private
{
    QCheckBox* autoRefresh = nullptr;
    QComboBox* type = nullptr;
    QListWidget* list = nullptr;
    QPushButton* search = nullptr;
    QStringList contentList;
    QStringList importList;
    QStringList poserList;
    // The type whose entries the widget holds. During a switch it still names the old type, which
    // tells changeDirectoryType() where to save the entries.
    int shownType = 0;
    QList<KyDirAction> pending;

    // Null for any other index, such as the -1 of a combo box without a choice, so callers test
    // the result.
    QStringList* listOf(int type)
    {
        switch (type) {
        case KyContentDirs:
            return &contentList;
        case KyPoserDirs:
            return &poserList;
        case KyImportDirs:
            return &importList;
        default:
            return nullptr;
        }
    }
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
};

KyContentFrame::KyContentFrame(QWidget* parent)
    : KyOptionsFrame(tr("Directories"), parent)
    , d(std::make_unique<Private>())
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    auto* grid = kyPropertyNew<QGridLayout>(this);
    grid->setContentsMargins(m, m, m, m);
    grid->setSpacing(m);

    d->type = kyPropertyNew<QComboBox>(this);
    d->type->setObjectName(QStringLiteral("DirContentType"));
    d->type->addItems({tr("KAV Studio Content Directories"), tr("Poser Content Directories"),
                       tr("Other Imported Content Directories")});
    // activated comes only from a choice by the user, also when the same entry is chosen again;
    // the list is then saved and reloaded unchanged.
    connect(d->type, &QComboBox::activated, this, &KyContentFrame::changeDirectoryType);
    grid->addWidget(d->type, 0, 0);

    d->list = kyPropertyNew<QListWidget>(this);
    d->list->setObjectName(QStringLiteral("DirMappedList"));
    d->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(d->list, 1, 0);

    auto* row = kyPropertyNew<QHBoxLayout>();
    row->setSpacing(m);
    const auto button = [this, row](const QString& text, const char* name, void (KyContentFrame::*slot)()) {
        auto* b = kyPropertyNew<QPushButton>(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    QPushButton* add = button(tr("A&dd..."), "DirAdd", &KyContentFrame::addDir);
    QPushButton* remove = button(tr("&Remove"), "DirRemove", &KyContentFrame::removeDir);
    QPushButton* removeAll = button(tr("Remo&ve All"), "DirRemoveAll", &KyContentFrame::removeAllDirs);
    d->search = button(tr("&Search..."), "DirSearch", &KyContentFrame::doPoserDirSearch);
    // The page starts on the first type, and the search applies to the Poser list only;
    // changeDirectoryType() shows the button when that list comes up.
    d->search->hide();
    grid->addLayout(row, 2, 0);

    d->autoRefresh = kyPropertyNew<QCheckBox>(tr("Automatically Refresh Content &Folders"), this);
    d->autoRefresh->setObjectName(QStringLiteral("DirAutoRefresh"));
    grid->addWidget(d->autoRefresh, 3, 0);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* w : std::initializer_list<QWidget*>{d->type, d->list, add, remove, removeAll, d->search,
                                                          d->autoRefresh})
            help->setOnlineHelp(w);
    }
}

KyContentFrame::~KyContentFrame() = default;

QList<KyDirAction> KyContentFrame::getPendingEdits() const
{
    return d->pending;
}

void KyContentFrame::resetOptions()
{
    // The queue goes together with the lists: an edit left here would still be replayed although
    // the page no longer shows it.
    d->pending.clear();
    d->contentList.clear();
    d->poserList.clear();
    d->importList.clear();
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    if (content) {
        for (int i = 0; i < content->getNumContentDirectories(); ++i)
            d->contentList << content->getContentDirectoryPath(i);
        for (int i = 0; i < content->getNumPoserDirectories(); ++i)
            d->poserList << content->getPoserDirectoryPath(i);
        for (int i = 0; i < content->getNumImportDirectories(); ++i)
            d->importList << content->getImportDirectoryPath(i);
    }
    d->list->clear();
    if (const QStringList* shown = d->listOf(d->type->currentIndex()))
        d->list->addItems(*shown);
    d->autoRefresh->setChecked(content && content->isAutoRefreshOn());
}

void KyContentFrame::applyChanges()
{
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    // The queue is kept in this case, so the edits wait for a later apply.
    if (!content)
        return;
    bool replayed = false;
    for (const KyDirAction& edit : std::as_const(d->pending)) {
        switch (edit.type) {
        case KyContentDirs:
            // Both arms of the conditional must be void, hence the cast on the removal, whose
            // result is not used.
            edit.remove ? void(content->removeContentDirectory(edit.path)) : content->addContentDirectory(edit.path);
            break;
        case KyPoserDirs:
            edit.remove ? void(content->removePoserDirectory(edit.path)) : content->addPoserDirectory(edit.path);
            break;
        case KyImportDirs:
            edit.remove ? void(content->removeImportDirectory(edit.path)) : content->addImportDirectory(edit.path);
            break;
        default:
            // Goes on to the next edit and skips the line that sets replayed, so an unknown type
            // alone does not trigger the check below.
            continue;
        }
        replayed = true;
    }
    // Emptied after the replay, so a second apply does not carry out the same edits again.
    d->pending.clear();
    // Runs once after the whole batch, not per edit, and not at all when no edit reached the
    // manager.
    if (replayed)
        content->doDirNumCheck();
    content->setAutoRefreshOn(d->autoRefresh->isChecked());
}

void KyContentFrame::changeDirectoryType(int index)
{
    // Saving must come before the clear, since the widget has the only current copy. Switching
    // from 0 to 1 stores the entries in contentList, loads poserList and then sets shownType to 1.
    if (QStringList* shown = d->listOf(d->shownType))
        *shown = d->shown();
    d->list->clear();
    if (const QStringList* next = d->listOf(index))
        d->list->addItems(*next);
    d->search->setVisible(index == KyPoserDirs);
    d->shownType = index;
}

void KyContentFrame::addDir()
{
    QString path = KyMessageService::getExistingDirectory(messageParent(), tr("Choose a directory"), QString());
    if (path.isEmpty())
        return;
    // Links resolved, and compared as the file system compares names: a backslash is part of a
    // name here, and letter case tells two folders apart.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; the chosen path is then only
    // cleaned. A link to /data/lib is listed as /data/lib.
    path = QDir::cleanPath(canonical.isEmpty() ? path : canonical);
    // Only the list on show is searched, so one folder may stand in lists of different types.
    if (d->shown().contains(path))
        return;
    d->list->addItem(path);
    d->pending.append(KyDirAction(false, d->shownType, path));
}

void KyContentFrame::removeDir()
{
    // Runs backwards because taking a row shifts the rows after it: with rows 1 and 2 selected,
    // row 2 goes first and row 1 is still in place.
    for (int i = d->list->count() - 1; i >= 0; --i) {
        if (!d->list->item(i)->isSelected())
            continue;
        d->pending.append(KyDirAction(true, d->shownType, d->list->item(i)->text()));
        // takeItem() hands the item over to the caller, so it has to be deleted here, after its
        // text was read.
        delete d->list->takeItem(i);
    }
}

void KyContentFrame::removeAllDirs()
{
    for (int i = d->list->count() - 1; i >= 0; --i)
        d->pending.append(KyDirAction(true, d->shownType, d->list->item(i)->text()));
    d->list->clear();
}

void KyContentFrame::doPoserDirSearch()
{
    if (d->shownType != KyPoserDirs)
        return;
    KyContentMgr* content = kyApp ? kyApp->getContentMgr() : nullptr;
    QStringList found;
    if (!content || !content->findPoserPaths(found))
        return;
    // The folders mapped already stay listed, so that "Remove All" still reaches them; only new
    // finds are added and queued.
    const QStringList listed = d->shown();
    QStringList added;
    for (const QString& path : std::as_const(found)) {
        // The second test drops paths that the search itself reports twice.
        if (!listed.contains(path) && !added.contains(path))
            added << path;
    }
    d->list->addItems(added);
    // Queued from last to first, while the widget lists them as found: A, B, C on show are
    // replayed as C, B, A.
    for (qsizetype i = added.size() - 1; i >= 0; --i)
        d->pending.append(KyDirAction(false, KyPoserDirs, added.at(i)));
}
