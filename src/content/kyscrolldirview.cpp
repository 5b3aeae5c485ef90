#include "content/kyscrolldirview.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyfolderlistbox.h"
#include "content/kyfolderlistboxitem.h"
#include "style/kystyle.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <new>

namespace {

constexpr int kyColumnWidth = 120;

// The root folders the content manager maps: content, then import, then Poser directories.
QList<KyContentFolder*> kyRootFolders()
{
    QList<KyContentFolder*> roots;
    KyContentMgr* mgr = kyApp ? kyApp->getContentMgr() : nullptr;
    if (!mgr)
        return roots;
    for (int i = 0; i < mgr->getNumContentDirectories(); ++i)
        roots << mgr->getContentDirectory(i);
    for (int i = 0; i < mgr->getNumImportDirectories(); ++i)
        roots << mgr->getImportDirectory(i);
    for (int i = 0; i < mgr->getNumPoserDirectories(); ++i)
        roots << mgr->getPoserDirectory(i);
    roots.removeAll(nullptr);
    return roots;
}

KyContentFolder* kyFolderOf(QListWidgetItem* item)
{
    auto* entry = dynamic_cast<KyFolderListBoxItem*>(item);
    return entry ? entry->getFolder() : nullptr;
}

} // namespace

struct KyScrollDirView::Private
{
    QWidget* contents = nullptr;
    QList<KyFolderListBox*> boxes;
    int used = 0;
    int boxWidth = kyColumnWidth;
    int level = 0;
    bool loaded = false;
    bool singleColumn = false;
    KyTSharedPointer<KyContentFolder> currentFolder;
    // Compared only, never followed: the item of the previous click.
    QListWidgetItem* lastClicked = nullptr;
    QLineEdit* editor = nullptr;
};

KyScrollDirView::KyScrollDirView(QWidget* parent, const char* name)
    : QScrollArea(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QString::fromLatin1(name));
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    setViewportMargins(0, margin, 0, margin);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMinimumSize(100, 100);
    setWidgetResizable(false);
    d->contents = new QWidget;
    setWidget(d->contents);
    d->editor = new QLineEdit(d->contents);
    d->editor->move(0, 0);
    d->editor->hide();
    connect(d->editor, &QLineEdit::editingFinished, this, &KyScrollDirView::applyRename);
}

KyScrollDirView::~KyScrollDirView()
{
    // The items let their folders' lists go, deepest column first.
    clearBoxes(0);
}

QString KyScrollDirView::matchingPath(const QString& path)
{
    QString out = path.toLower();
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (out.endsWith(QLatin1Char('/')))
        out.chop(1);
    return out;
}

int KyScrollDirView::matchFolder(const QString& target, const KyContentFolder* folder)
{
    if (!folder)
        return 0;
    const QString key = folder->getFullPath().toLower();
    if (target.size() < key.size() || !target.startsWith(key))
        return 0;
    if (target.size() == key.size())
        return 2;
    return target.at(key.size()) == QLatin1Char('/') ? 1 : 0;
}

int KyScrollDirView::boxCount() const { return int(d->boxes.size()); }
int KyScrollDirView::usedBoxes() const { return d->used; }
KyFolderListBox* KyScrollDirView::box(int column) const { return column >= 0 && column < d->boxes.size() ? d->boxes.at(column) : nullptr; }
int KyScrollDirView::boxWidth() const { return d->boxWidth; }
int KyScrollDirView::level() const { return d->level; }
bool KyScrollDirView::isSingleColumn() const { return d->singleColumn; }
KyContentFolder* KyScrollDirView::currentFolder() const { return d->currentFolder; }
bool KyScrollDirView::isRenaming() const { return d->editor->isVisible(); }
QString KyScrollDirView::renameText() const { return d->editor->text(); }
void KyScrollDirView::setRenameText(const QString& text) { d->editor->setText(text); }

KyFolderListBox* KyScrollDirView::getNextBox()
{
    KyFolderListBox* box = nullptr;
    if (d->used < d->boxes.size()) {
        box = d->boxes.at(d->used);
        box->move(0, 0);
    } else {
        box = new (std::nothrow) KyFolderListBox(int(d->boxes.size()), d->contents);
        if (!box)
            throw QStringLiteral("Out of Memory");
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        d->boxes.append(box);
        connect(box, &KyFolderListBox::highlighted, this, &KyScrollDirView::changeDir);
        connect(box, &KyFolderListBox::upEvent, this, &KyScrollDirView::goUp);
        connect(box, &KyFolderListBox::downEvent, this, &KyScrollDirView::goDown);
        connect(box, &KyFolderListBox::fileDroppedOnFolder, this, &KyScrollDirView::fileDroppedOnFolder);
        connect(box, &KyFolderListBox::mouseButtonClicked, this, &KyScrollDirView::itemClicked);
        connect(box, &KyFolderListBox::rightButtonClicked, this,
                [this](QListWidgetItem* item, const QPoint&) { rightClickDir(item); });
    }
    ++d->used;
    layoutBoxes();
    box->show();
    return box;
}

void KyScrollDirView::clearBoxes(int from)
{
    for (int i = d->used - 1; i >= from && i >= 0; --i) {
        KyFolderListBox* box = d->boxes.at(i);
        const QSignalBlocker blocker(box);
        box->clear();
        box->hide();
    }
    d->lastClicked = nullptr;
    d->used = qMin(d->used, qMax(from, 0));
}

void KyScrollDirView::layoutBoxes()
{
    const int visible = viewport()->width();
    const int height = viewport()->height();
    const int n = visible / kyColumnWidth;
    if (n < 2) {
        d->boxWidth = qMax(visible, 1);
        d->singleColumn = true;
    } else {
        d->boxWidth = visible / n + (visible % n ? 1 : 0);
        d->singleColumn = false;
    }
    d->contents->resize(d->boxWidth * qMax(d->used, 2), height);
    for (int i = 0; i < d->used; ++i) {
        KyFolderListBox* box = d->boxes.at(i);
        box->setGeometry(i * d->boxWidth, 0, d->boxWidth, height);
        box->viewport()->update();
    }
    scrollToLevel(d->level);
}

void KyScrollDirView::scrollToLevel(int level)
{
    d->level = qMin(level, d->used - 1);
    horizontalScrollBar()->setValue(d->boxWidth * d->level);
}

void KyScrollDirView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutBoxes();
}

void KyScrollDirView::loadFolders()
{
    KyFolderListBox* box = getNextBox();
    const QSignalBlocker blocker(box);
    for (KyContentFolder* root : kyRootFolders())
        box->addItem(new KyFolderListBoxItem(root));
    box->sortItems(Qt::AscendingOrder);
    box->setCurrentItem(nullptr);
}

void KyScrollDirView::changeDir(int boxId, QListWidgetItem* item)
{
    KyContentFolder* folder = kyFolderOf(item);
    if (!folder || folder == d->currentFolder)
        return;
    KyApp::setBusyCursor();
    d->currentFolder = folder;
    clearBoxes(boxId + 1);
    folder->loadFolders();
    if (folder->getFirstFolder()) {
        KyFolderListBox* next = getNextBox();
        const QSignalBlocker blocker(next);
        for (KyContentFolder* child = folder->getFirstFolder(); child; child = child->getNext())
            next->addItem(new KyFolderListBoxItem(child));
        next->setCurrentItem(nullptr);
        next->viewport()->update();
    }
    scrollToLevel(d->singleColumn ? boxId + 1 : boxId);
    emit folderSelected(folder);
    KyApp::clearBusyCursor();
}

void KyScrollDirView::goUp()
{
    if (d->level <= 0)
        return;
    d->boxes.at(d->level)->clearSelection();
    scrollToLevel(d->level - 1);
    KyFolderListBox* box = d->boxes.at(d->level);
    box->setFocus();
    const QList<QListWidgetItem*> selected = box->selectedItems();
    changeDir(d->level, selected.isEmpty() ? nullptr : selected.first());
}

void KyScrollDirView::goDown()
{
    if (d->level >= d->used - 1)
        return;
    const int next = d->level + 1;
    KyFolderListBox* box = d->boxes.at(next);
    if (box->count() > 0)
        box->setCurrentRow(0);
    box->setFocus();
    scrollToLevel(next);
}

void KyScrollDirView::clear()
{
    clearBoxes(0);
    d->level = qMin(0, d->used - 1);
    d->currentFolder = nullptr;
    horizontalScrollBar()->setValue(0);
    d->loaded = false;
    emit folderSelectionCleared();
}

void KyScrollDirView::setCurrentFolder(const QString& folderPath)
{
    if (folderPath.isEmpty() || d->used == 0)
        return;
    d->boxes.at(0)->clearSelection();
    setCurrentFolderRecurse(matchingPath(folderPath), 0);
}

bool KyScrollDirView::setCurrentFolderRecurse(const QString& path, int level)
{
    if (level >= d->used)
        return false;
    KyFolderListBox* box = d->boxes.at(level);
    for (int i = 0; i < box->count(); ++i) {
        QListWidgetItem* item = box->item(i);
        const int match = matchFolder(path, kyFolderOf(item));
        if (match == 0)
            continue;
        // Rebuilt even when this folder is shown already.
        d->currentFolder = nullptr;
        {
            const QSignalBlocker blocker(box);
            box->setCurrentItem(item);
        }
        changeDir(level, item);
        box->scrollToItem(item);
        if (match == 2 || setCurrentFolderRecurse(path, level + 1))
            return true;
    }
    return false;
}

void KyScrollDirView::itemClicked(int button, QListWidgetItem* item, const QPoint&)
{
    if (button != int(Qt::LeftButton) || item != d->lastClicked) {
        d->lastClicked = item;
        return;
    }
    if (item)
        openEditor(item);
}

void KyScrollDirView::renameCurrentFolder()
{
    for (int i = d->used - 1; i >= 0; --i) {
        const QList<QListWidgetItem*> selected = d->boxes.at(i)->selectedItems();
        if (!selected.isEmpty()) {
            openEditor(selected.first());
            return;
        }
    }
}

void KyScrollDirView::openEditor(QListWidgetItem* item)
{
    KyFolderListBox* box = qobject_cast<KyFolderListBox*>(item->listWidget());
    KyContentFolder* folder = kyFolderOf(item);
    if (!box || !folder)
        return;
    const QRect rect = box->visualItemRect(item);
    d->editor->setGeometry(QRect(box->viewport()->mapTo(d->contents, rect.topLeft()), rect.size()));
    d->editor->setText(folder->getLabel());
    d->editor->show();
    d->editor->raise();
    d->editor->setFocus();
}

void KyScrollDirView::applyRename()
{
    // Return and the loss of focus that follows it end one edit.
    if (!d->editor->isVisible())
        return;
    d->editor->hide();
    d->editor->lower();
    KyTSharedPointer<KyContentFolder> folder = d->currentFolder;
    if (!folder)
        return;
    const QString text = d->editor->text();
    if (!text.isEmpty() && text != folder->getLabel())
        folder->rename(text);
    setCurrentFolder(folder->getFullPath());
}

void KyScrollDirView::rightClickDir(QListWidgetItem* item)
{
    if (KyContentFolder* folder = kyFolderOf(item))
        emit folderRightClicked(folder);
}
