/*
 * Shows the category tree with check boxes and turns the boxes into database changes for a batch
 * of files. Callers add the files first, then run exec(), which derives the starting states from
 * how many of the files lie in each category. From then on the state map is the shared record:
 * clicks in the view write to it, newly filled columns read from it, and accept() walks it to add
 * or remove the batch as a whole.
 */
#include "content/kycategorizefilesdlg.h"

#include "base/kyapp.h"
#include "content/database/kycontentdbrunner.h"
#include "content/kycategorylistbox.h"
#include "content/kycategoryview.h"
#include "interface/kymenu.h"
#include "style/kystyle.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>

#include <new>

namespace {

QPushButton* kyNavigationButton(QWidget* parent, unsigned int pixmap)
{
    auto* button = new (std::nothrow) QPushButton(parent);
    if (!button)
        throw QStringLiteral("Out of Memory");
    const int side = KyStyle::metric(KyStyle::ButtonHeight, parent);
    const QStyleOption option;
    button->setIcon(QIcon(parent->style()->standardPixmap(QStyle::StandardPixmap(pixmap), &option)));
    button->resize(side, side);
    return button;
}

// Whether the category or one above it is "Un-categorized".
bool kyInUnassignedTree(const KyContentCategory* category)
{
    for (; category; category = category->getParent()) {
        if (category->getIndex() == 0)
            return true;
    }
    return false;
}

} // namespace

struct KyCategorizeFilesDlg::Private
{
    QList<int> files;
    QMap<int, QList<int>> members;
    // Category index to its present box state. A category missing here neither held a file of the
    // batch at the start nor was clicked, so accept() does not touch it.
    QMap<int, CHECK_STATE> states;
    QWidget* container = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QPushButton* up = nullptr;
    KyCategoryView* view = nullptr;
};

KyCategorizeFilesDlg::KyCategorizeFilesDlg(QWidget* parent, QSize size, int categoryIndex)
    : KyBasicDialog(parent, "KyCategorizeFilesDlg")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setWindowTitle(tr("Categorize Content"));
    d->container = new (std::nothrow) QWidget(this);
    if (!d->container)
        throw QStringLiteral("Out of Memory");
    addWidget(d->container, 1);
    d->back = kyNavigationButton(d->container, KyStyle::BackArrowPixmap);
    d->forward = kyNavigationButton(d->container, KyStyle::ForwardArrowPixmap);
    d->up = kyNavigationButton(d->container, KyStyle::DirUpArrowPixmap);
    // The buttons raise the dialog's own signals, which are passed on to the view further down,
    // once the view exists.
    connect(d->back, &QPushButton::pressed, this, &KyCategorizeFilesDlg::goPrev);
    connect(d->forward, &QPushButton::pressed, this, &KyCategorizeFilesDlg::goNext);
    connect(d->up, &QPushButton::pressed, this, &KyCategorizeFilesDlg::goUp);
    d->view = new (std::nothrow) KyCategoryView(d->container, true);
    if (!d->view)
        throw QStringLiteral("Out of Memory");
    d->view->loadCategories(false);
    setMinimumSize(300, 200);
    enableHelpButton(false);
    resize(size);
    connect(d->view, &KyCategoryView::checkedStateChanged, this, &KyCategorizeFilesDlg::checkStateChanged);
    connect(d->view, &KyCategoryView::listboxPopulated, this, &KyCategorizeFilesDlg::updateCategoryCheckstates);
    connect(d->view, &KyCategoryView::categoryRightClicked, this, &KyCategorizeFilesDlg::rightClickCategory);
    connect(this, &KyCategorizeFilesDlg::goPrev, d->view, &KyCategoryView::historyPrev);
    connect(this, &KyCategorizeFilesDlg::goNext, d->view, &KyCategoryView::historyNext);
    connect(this, &KyCategorizeFilesDlg::goUp, d->view, &KyCategoryView::goUp);
    // Without a start category the view stays on the top categories.
    if (categoryIndex >= 0)
        d->view->changeCategory(categoryIndex);
}

KyCategorizeFilesDlg::~KyCategorizeFilesDlg() = default;

KyCategoryView* KyCategorizeFilesDlg::view() const { return d->view; }
QMap<int, CHECK_STATE> KyCategorizeFilesDlg::states() const { return d->states; }

// A file in no category is counted under 0, the "Un-categorized" entry, so that entry can show a
// state as well. Files have to be added before exec(), which works out the states once.
void KyCategorizeFilesDlg::addFile(int contentIndex)
{
    d->files.append(contentIndex);
    QList<int> categories;
    KyContentDBRunner::getItemCategoryIndices(contentIndex, categories);
    if (categories.isEmpty())
        categories.append(0);
    for (int category : std::as_const(categories))
        d->members[category].append(contentIndex);
}

// Compares list lengths: with three files added, a category holding three becomes CHECKED and one
// holding two becomes PARTIAL. A category holding none gets no entry in the map.
void KyCategorizeFilesDlg::computeStartStates()
{
    for (auto it = d->members.cbegin(); it != d->members.cend(); ++it)
        d->states.insert(it.key(), it.value().size() == d->files.size() ? CHECKED : PARTIAL);
    d->view->updateCheckStates(d->states);
}

int KyCategorizeFilesDlg::exec()
{
    computeStartStates();
    return QDialog::exec();
}

void KyCategorizeFilesDlg::accept()
{
    KyApp::setBusyCursor();
    for (auto it = d->states.cbegin(); it != d->states.cend(); ++it) {
        // Index 0 stands for files without a category, so there is nothing to assign, and PARTIAL
        // means a mixed start was left alone. Writing a PARTIAL category would force one answer on
        // files that differ.
        if (it.key() == 0 || it.value() == PARTIAL)
            continue;
        // The whole batch goes in or out together. PARTIAL_UNCHECKED is a removal just like
        // UNCHECKED; what is left after these tests adds the files.
        if (it.value() == UNCHECKED || it.value() == PARTIAL_UNCHECKED)
            KyContentDBRunner::removeItemsFromCategory(it.key(), d->files);
        else
            KyContentDBRunner::addItemsToCategory(it.key(), d->files);
    }
    KyApp::clearBusyCursor();
    KyBasicDialog::accept();
}

void KyCategorizeFilesDlg::checkStateChanged(int categoryIndex, CHECK_STATE state)
{
    d->states.insert(categoryIndex, state);
}

// Brings a newly filled column in line with the map, by category index, so that clicks made before
// the column was left show again. Entries without a record keep the state they have.
void KyCategorizeFilesDlg::updateCategoryCheckstates(KyCategoryListBox* box)
{
    for (int i = 0; i < box->count(); ++i) {
        auto* category = dynamic_cast<KyContentCategory*>(box->item(i));
        if (category && d->states.contains(category->getIndex()))
            category->setCheckState(d->states.value(category->getIndex()));
    }
}

void KyCategorizeFilesDlg::resizeEvent(QResizeEvent* event)
{
    KyBasicDialog::resizeEvent(event);
    layoutContents();
}

void KyCategorizeFilesDlg::layoutContents()
{
    d->view->updateCheckStates(d->states);
    // With a margin of 4 and buttons of 20, back sits at x 4, forward at 28 and up 24 left of the
    // right edge, while the view starts at y 28 and takes the remaining height.
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int w = d->container->width();
    const int h = d->container->height();
    d->back->move(m, m);
    d->forward->move(bh + 2 * m, m);
    d->up->move(w - m - bh, m);
    const int y = d->forward->height() + 2 * m;
    d->view->setGeometry(m, y, w - 2 * m, h - y);
}

void KyCategorizeFilesDlg::keyPressEvent(QKeyEvent* event)
{
    // Return belongs to an open rename; only Escape closes the dialog.
    if (d->view->isRenaming())
        return;
    if (event->key() == Qt::Key_Escape)
        reject();
}

// The caller owns the returned menu. A null category means a click beside the entries, where
// creating one under the column's parent is the sole choice. Inside the "Un-categorized" tree the
// create entries are left out, but renaming and deleting remain.
KyMenu* KyCategorizeFilesDlg::contextMenu(int parentCategoryIndex, KyContentCategory* category)
{
    if (category && category->getIndex() == 0)
        return nullptr;
    auto* menu = new KyMenu;
    if (!category) {
        const int id = menu->addItem(tr("Create Category Here"));
        connect(menu, &KyMenu::activated, this, [this, id, parentCategoryIndex](int chosen) {
            if (chosen == id)
                d->view->createCategory(parentCategoryIndex);
        });
        return menu;
    }
    // Zero marks a create entry that was not added, which is why the handler tests the id before
    // comparing it.
    int here = 0, sub = 0;
    if (!kyInUnassignedTree(category)) {
        const int create = menu->addSubMenu(tr("Create New Category"));
        here = menu->addItem(tr("Create Category Here"), create);
        sub = menu->addItem(tr("Create Sub-Category"), create);
        menu->addSeparator();
    }
    const int rename = menu->addItem(tr("Rename"));
    const int remove = menu->addItem(tr("Delete"));
    // The ids are captured by value because this function has returned by the time a choice
    // arrives.
    connect(menu, &KyMenu::activated, this, [=, this](int chosen) {
        if (here && chosen == here)
            d->view->createCategory(category);
        else if (sub && chosen == sub)
            d->view->createSubCategory(category);
        else if (chosen == rename)
            d->view->renameCategory(category);
        else if (chosen == remove)
            d->view->deleteCategory(category);
    });
    return menu;
}

void KyCategorizeFilesDlg::rightClickCategory(int parentCategoryIndex, KyContentCategory* category)
{
    std::unique_ptr<KyMenu> menu(contextMenu(parentCategoryIndex, category));
    if (menu)
        menu->exec(QCursor::pos());
}
