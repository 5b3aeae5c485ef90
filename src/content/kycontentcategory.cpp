/*
 * Puts content categories into list boxes and keeps the lists of their sub-categories in one cache
 * for the process, keyed by category index. An entry takes a shared pointer to its index's list
 * when it is built and asks the cache again before it reads or edits that list, so entries of one
 * index work on the same data. Database calls go through KyContentDBRunner, and the static methods
 * then patch or drop the cached lists concerned. Files are read apart from this, at the first
 * hasFiles, into a chain held by its head. Painting also records the check box rectangle that
 * checkBoxHit tests later.
 */
#include "content/kycontentcategory.h"

#include "base/kyapp.h"
#include "content/database/kycontentdbrunner.h"
#include "content/kycontentfile.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"
#include "style/kytextstyle.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyleOption>

namespace {

using SharedList = std::shared_ptr<KyContentCategory::SubCategoryList>;

// The sub-category lists of every category index read so far, for the whole process.
QHash<int, SharedList>& kySubCategoryCache()
{
    static QHash<int, SharedList> cache;
    return cache;
}

// The style's own primitives of the older toolkit's numbering.
constexpr unsigned int kyArrowRightPrimitive = 0x8u;
constexpr unsigned int kyCheckListIndicatorPrimitive = 0x31u;
// Upper limit for loadFiles: of 1200 rows the first 1000 become files.
constexpr int kyMaxFiles = 1000;

} // namespace

struct KyContentCategory::Private
{
    // Not owned. setName goes through it to rename this category in the parent's shared list.
    KyContentCategory* parent = nullptr;
    // Index 0 is a special entry: its text is empty, it cannot be renamed, and paint draws a line
    // near its lower edge.
    int index = 0;
    bool checkable = false;
    bool isNew = false;
    QString name;
    QString storeName;
    int icon = 0;
    QPixmap iconPixmap;
    // The same object the cache holds for this index, not a copy. After the cache drops an index,
    // this pointer keeps the old list alive until the next loadSubCategories.
    SharedList subCategories;
    CHECK_STATE checkState = UNCHECKED;
    // In viewport coordinates, as of the last paint; empty while no check box is shown.
    QRect checkBoxRect;
    // The head holds the chain: each entry holds the next.
    KyContentFilePtr firstFile;
    // Kept apart from firstFile so that a category without files is not queried again at each
    // hasFiles.
    bool filesLoaded = false;
};

// The fields come first, because refreshIcon reads the icon number and loadSubCategories reads the
// index. The empty text of index 0 sorts it ahead of the named entries in fillListBox.
KyContentCategory::KyContentCategory(KyContentCategory* parent, int index, bool checkable, const QString& name,
                                     bool forceUpdate, int icon, const QString& storeName)
    : d(new Private)
{
    d->parent = parent;
    d->index = index;
    d->checkable = checkable;
    d->name = name;
    d->storeName = storeName;
    d->icon = icon;
    refreshIcon();
    setText(index == 0 ? QString() : name);
    loadSubCategories(forceUpdate);
}

KyContentCategory::~KyContentCategory() = default;

int KyContentCategory::getIndex() const { return d->index; }
KyContentCategory* KyContentCategory::getParent() const { return d->parent; }
QString KyContentCategory::getName() const { return d->name; }
QString KyContentCategory::getStoreName() const { return d->storeName; }
int KyContentCategory::getIcon() const { return d->icon; }
QPixmap KyContentCategory::getIconPixmap() const { return d->iconPixmap; }
bool KyContentCategory::isCheckable() const { return d->checkable; }
bool KyContentCategory::isNew() const { return d->isNew; }
void KyContentCategory::setNew(bool isNew) { d->isNew = isNew; }
CHECK_STATE KyContentCategory::getCheckState() const { return d->checkState; }
void KyContentCategory::setCheckState(CHECK_STATE state) { d->checkState = state; }
bool KyContentCategory::canRename() const { return d->index != 0; }

// Two separate cycles. A category that began checked or unchecked flips between those two; one
// that began partial goes PARTIAL, PARTIAL_CHECKED, PARTIAL_UNCHECKED and is back at PARTIAL after
// three clicks.
void KyContentCategory::toggleCheckState()
{
    switch (d->checkState) {
    case CHECKED: d->checkState = UNCHECKED; break;
    case UNCHECKED: d->checkState = CHECKED; break;
    case PARTIAL: d->checkState = PARTIAL_CHECKED; break;
    case PARTIAL_CHECKED: d->checkState = PARTIAL_UNCHECKED; break;
    case PARTIAL_UNCHECKED: d->checkState = PARTIAL; break;
    }
}

// Needs an earlier paint, since the rectangle comes from there. An entry in no list, or one not
// checkable, is never hit.
bool KyContentCategory::checkBoxHit(const QPoint& globalPos) const
{
    const QListWidget* box = listWidget();
    if (!d->checkable || !box || d->checkBoxRect.isEmpty())
        return false;
    return d->checkBoxRect.contains(box->viewport()->mapFromGlobal(globalPos));
}

KyContentFile* KyContentCategory::getFirstFile() const
{
    return d->firstFile;
}

// Afterwards subCategories is set and is the very list in the cache. Without force a cached index
// costs no query; with force, or at the first read, the rows come from the database.
void KyContentCategory::loadSubCategories(bool force)
{
    QHash<int, SharedList>& cache = kySubCategoryCache();
    const auto cached = cache.constFind(d->index);
    if (cached != cache.constEnd() && !force) {
        d->subCategories = *cached;
        return;
    }
    QList<KyCategoriesTableStruct> rows;
    KyContentDBRunner::getCategories(d->index, rows);
    SubCategoryList fresh;
    fresh.reserve(rows.size());
    for (const KyCategoriesTableStruct& row : std::as_const(rows))
        fresh.append({row.index, row.icon, row.name, row.storeName});
    // A forced read refills the shared list itself, so that no entry of the index keeps the old one.
    if (cached != cache.constEnd()) {
        **cached = std::move(fresh);
        d->subCategories = *cached;
        return;
    }
    auto list = std::make_shared<SubCategoryList>(std::move(fresh));
    cache.insert(d->index, list);
    d->subCategories = list;
}

// Cheap enough for paint to call each time: only an index missing from the cache leads to a query.
bool KyContentCategory::hasSubCategories()
{
    loadSubCategories(false);
    return !d->subCategories->isEmpty();
}

const KyContentCategory::SubCategoryList& KyContentCategory::subCategories() const
{
    static const SubCategoryList none;
    return d->subCategories ? *d->subCategories : none;
}

// Adds to what the box already holds, and the box takes ownership of the new entries. Force is
// handed on to each child, so a forced fill of a category with 5 children makes 6 reads: its own
// list and one per child.
void KyContentCategory::fillListBox(QListWidget* box, const QList<int>& newCategories, bool force)
{
    loadSubCategories(force);
    // A copy: making the children may replace this index's list when they force a reload.
    const SubCategoryList entries = *d->subCategories;
    for (const SubCategory& entry : entries) {
        auto* item = new KyContentCategory(this, entry.index, d->checkable, entry.name, force, entry.icon, entry.storeName);
        item->setNew(newCategories.contains(entry.index));
        box->addItem(item);
    }
    box->sortItems(Qt::AscendingOrder);
}

void KyContentCategory::addChild(KyContentCategory* item)
{
    loadSubCategories(false);
    d->subCategories->append({item->getIndex(), item->getIcon(), item->getName(), item->getStoreName()});
}

// Edits the shared list only, not the database. Returning right after the removal keeps the loop
// from going on with shifted positions.
void KyContentCategory::removeChild(int index)
{
    loadSubCategories(false);
    for (qsizetype i = 0; i < d->subCategories->size(); ++i) {
        if (d->subCategories->at(i).index == index) {
            d->subCategories->removeAt(i);
            return;
        }
    }
}

// Takes the new name from the item's text, so the text must be set before the call, as setName
// does.
void KyContentCategory::renameChild(KyContentCategory* item)
{
    loadSubCategories(false);
    for (SubCategory& entry : *d->subCategories) {
        if (entry.index == item->getIndex()) {
            entry.name = item->text();
            return;
        }
    }
}

// Changes the entry and the parent's shared list; the database is not written here.
void KyContentCategory::setName(const QString& name)
{
    if (d->index == 0)
        return;
    d->name = name;
    setText(name);
    if (d->parent)
        d->parent->renameChild(this);
}

// A failed read leaves the old name in place.
void KyContentCategory::refreshName()
{
    KyCategoriesTableStruct row;
    if (d->index != 0 && KyContentDBRunner::getCategory(d->index, row))
        setName(row.name);
}

// Numbers 0 to 14 are offsets from the first folder picture: 3 gives LibraryFolderPixmap + 3,
// while -1 and 15 give 0.
unsigned int KyContentCategory::iconPixmapNumber(int icon)
{
    return icon >= 0 && icon <= 14 ? KyStyle::LibraryFolderPixmap + unsigned(icon) : 0u;
}

void KyContentCategory::refreshIcon()
{
    const unsigned int number = iconPixmapNumber(d->icon);
    // Cleared first, so that an entry whose new icon has no picture does not keep the old one.
    // Paint and itemHeight both cope with a null pixmap.
    d->iconPixmap = QPixmap();
    if (number == 0 || !kyApp || !kyApp->getInterface())
        return;
    const QStyleOption option;
    d->iconPixmap = kyApp->getInterface()->style()->standardPixmap(QStyle::StandardPixmap(number), &option);
}

bool KyContentCategory::hasFiles()
{
    if (!d->filesLoaded)
        loadFiles();
    return d->firstFile != nullptr;
}

// Drops the previous chain and reads anew. Each file links itself behind the previous one, so only
// the head needs to be stored here.
void KyContentCategory::loadFiles()
{
    d->firstFile = nullptr;
    d->filesLoaded = true;
    QList<KyContentTableStruct> rows;
    KyContentDBRunner::getContent(d->index, rows);
    KyContentFile* previous = nullptr;
    for (qsizetype i = 0; i < rows.size() && i < kyMaxFiles; ++i) {
        const KyContentTableStruct& row = rows.at(i);
        auto* file = new KyContentFile(row.id, KyContentDBRunner::isItemNew(d->index, row.id),
                                       row.path + row.filename, previous);
        if (!previous)
            d->firstFile = file;
        previous = file;
    }
}

// A source above 0 means the item comes from another category and is copied or moved; otherwise it
// is simply added to this one.
void KyContentCategory::changeFile(int sourceCategory, int contentId, bool copy, bool prune)
{
    if (sourceCategory > 0) {
        if (copy)
            KyContentDBRunner::copyItemToCategory(d->index, contentId);
        else
            KyContentDBRunner::moveItemToCategory(sourceCategory, d->index, contentId);
    } else {
        KyContentDBRunner::addItemToCategory(d->index, contentId);
    }
    if (!prune)
        return;
    int index = sourceCategory;
    // Climbs from the source while categories are empty. With 12 under 5 under 1, an emptied 12 is
    // deleted, then 5 if that left it empty; 1 is never deleted. The parent is asked for first,
    // while the row still exists.
    while (index > 1 && KyContentDBRunner::isCategoryEmpty(index)) {
        const int parent = KyContentDBRunner::getParentIndex(index);
        KyContentDBRunner::deleteCategory(index);
        index = parent;
    }
    refreshAncestors(KyContentDBRunner::getParentIndex(sourceCategory));
}

int KyContentCategory::createCategory(const QString& name, int parentIndex)
{
    const int index = KyContentDBRunner::addCategory(name, parentIndex);
    QHash<int, SharedList>& cache = kySubCategoryCache();
    // Only a list already read needs the new entry; one not yet cached is read from the database
    // when first needed.
    if (const auto cached = cache.constFind(parentIndex); cached != cache.constEnd())
        (*cached)->append({index, 0, name, QString()});
    return index;
}

void KyContentCategory::refreshAncestors(int index)
{
    QHash<int, SharedList>& cache = kySubCategoryCache();
    // Decided once before the walk, because the walk may delete the rows this answer depends on.
    const bool unassigned = KyContentDBRunner::getRootIndex(index) == 0;
    while (index > 1) {
        const int parent = KyContentDBRunner::getParentIndex(index);
        if (unassigned && KyContentDBRunner::isCategoryEmpty(index))
            KyContentDBRunner::deleteCategory(index);
        // Makes the next load read this index again. For 7 under 3 under 0, the lists of 7, 3 and
        // finally 0 are dropped.
        cache.remove(index);
        // A row that cannot be read any more ends the walk instead of looping on it.
        if (parent == index)
            break;
        index = parent;
    }
    cache.remove(0);
}

void KyContentCategory::forgetSubCategories()
{
    kySubCategoryCache().clear();
}

// Both the background and the text style in paint are chosen by these flags, so the two agree.
unsigned int KyContentCategory::paintFlags(bool selected) const
{
    unsigned int flags = selected ? unsigned(QStyle::State_Selected) : 0u;
    if (d->isNew)
        flags |= unsigned(QStyle::State_Active);
    return flags;
}

QString KyContentCategory::paintedName() const
{
    return d->isNew ? QLatin1Char('*') + d->name : d->name;
}

int KyContentCategory::itemHeight() const
{
    return qMax(d->iconPixmap.height(), 16);
}

void KyContentCategory::paint(QPainter* painter, const QRect& rect, const QListWidget* box, bool selected)
{
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    const unsigned int flags = paintFlags(selected);
    QStyleOption option;
    option.initFrom(box);
    option.rect = rect;
    // Replaces the state set by initFrom, which marks an active window with State_Active; left in,
    // that flag would pass for new content.
    option.state = QStyle::State(flags) | QStyle::State_Enabled;
    if (style)
        style->drawStylePrimitive(KyStyle::ContentCategoryTextBox, &option, painter, box);
    const int w = box->viewport()->width();
    int right = w;
    if (hasSubCategories()) {
        // The arrow keeps 2 pixels free on either side. With a viewport 200 wide and an extent of
        // 10 it starts at 188, and the name must end by 186.
        const int a = KyStyle::metric(KyStyle::ArrowExtent, box);
        QStyleOption arrow = option;
        arrow.rect = QRect(w - 2 - a, rect.top() + (rect.height() - a) / 2, a, a);
        if (style)
            style->drawStylePrimitive(kyArrowRightPrimitive, &arrow, painter, box);
        else
            box->style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, painter, box);
        right = w - 4 - a;
    }
    // The entry's height, so that a category without a picture still gets a box to click.
    const int side = itemHeight();
    int iconX = 0;
    // Forgotten first, so that a box no longer drawn cannot be clicked.
    d->checkBoxRect = QRect();
    if (d->checkable && KyContentDBRunner::getRootIndex(d->index) != 0) {
        QStyleOption check = option;
        check.rect = QRect(rect.left(), rect.top(), side, rect.height());
        // Starts without the selection and new-content flags. UNCHECKED and PARTIAL_UNCHECKED add
        // nothing and so draw an empty box.
        check.state = QStyle::State_Enabled;
        if (d->checkState == CHECKED || d->checkState == PARTIAL_CHECKED)
            check.state |= QStyle::State_On;
        else if (d->checkState == PARTIAL)
            check.state |= QStyle::State_NoChange;
        if (style)
            style->drawStylePrimitive(kyCheckListIndicatorPrimitive, &check, painter, box);
        else
            box->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, box);
        d->checkBoxRect = check.rect;
        iconX = side;
    }
    if (!d->iconPixmap.isNull())
        painter->drawPixmap(rect.left() + iconX, rect.top() + (rect.height() - d->iconPixmap.height()) / 2, d->iconPixmap);
    const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::ContentCategory, box, flags);
    painter->save();
    painter->setPen(text.color);
    painter->setFont(text.font);
    // A null pixmap has width 0, so the name moves left by itself. With rect.left() 0, a check box
    // of 16 and a picture 16 wide, the name starts at 34.
    const int left = rect.left() + iconX + d->iconPixmap.width() + 2;
    painter->drawText(QRect(left, rect.top(), right - left, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, paintedName());
    // Drawn before the restore, so that the line has the colour of the text.
    if (d->index == 0)
        painter->drawLine(rect.left(), rect.bottom() - 2, rect.right(), rect.bottom() - 2);
    painter->restore();
}
