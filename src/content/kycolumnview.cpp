/*
 * Lays out list boxes side by side in one wide widget and scrolls that widget sideways. A derived
 * class hands over a new box with appendBox and puts it in use with useNextBox; clearBoxes takes
 * boxes out of use but keeps them for later. The boxes below the used count are the columns on
 * show, and layoutBoxes places them after a resize or a new column. The rename editor floats in
 * the same widget and calls applyRename when editing ends.
 */
#include "content/kycolumnview.h"

#include "style/kystyle.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

#include <new>

namespace {

constexpr int kyColumnWidth = 120;

} // namespace

struct KyColumnView::Private
{
    QWidget* contents = nullptr;
    QList<QListWidget*> boxes;
    int used = 0;
    int boxWidth = kyColumnWidth;
    int level = 0;
    bool singleColumn = false;
    QLineEdit* editor = nullptr;
};

KyColumnView::KyColumnView(QWidget* parent)
    : QScrollArea(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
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
    connect(d->editor, &QLineEdit::editingFinished, this, [this]() { applyRename(); });
}

KyColumnView::~KyColumnView() = default;

// Shares the width among as many columns as fit, rounding up so that no gap is left: 400 gives 3
// columns of 134, 200 gives a single one of 200. The lower limit of 1 keeps the width positive for
// an empty viewport.
int KyColumnView::columnWidth(int visibleWidth, bool* single)
{
    const int n = visibleWidth / kyColumnWidth;
    *single = n < 2;
    if (n < 2)
        return qMax(visibleWidth, 1);
    return visibleWidth / n + (visibleWidth % n ? 1 : 0);
}

int KyColumnView::boxCount() const { return int(d->boxes.size()); }
int KyColumnView::usedBoxes() const { return d->used; }
int KyColumnView::boxWidth() const { return d->boxWidth; }
int KyColumnView::level() const { return d->level; }
bool KyColumnView::isSingleColumn() const { return d->singleColumn; }
bool KyColumnView::isRenaming() const { return d->editor->isVisible(); }
QString KyColumnView::renameText() const { return d->editor->text(); }
void KyColumnView::setRenameText(const QString& text) { d->editor->setText(text); }
QWidget* KyColumnView::contents() const { return d->contents; }
QLineEdit* KyColumnView::editor() const { return d->editor; }
void KyColumnView::setLevel(int level) { d->level = level; }

QListWidget* KyColumnView::boxAt(int column) const
{
    return column >= 0 && column < d->boxes.size() ? d->boxes.at(column) : nullptr;
}

QListWidget* KyColumnView::unusedBox() const
{
    return d->used < d->boxes.size() ? d->boxes.at(d->used) : nullptr;
}

void KyColumnView::appendBox(QListWidget* box)
{
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->boxes.append(box);
}

void KyColumnView::useNextBox(QListWidget* box)
{
    box->move(0, 0);
    // The box must already be in the list at this index, through unusedBox or appendBox, because
    // layoutBoxes finds it by the count.
    ++d->used;
    layoutBoxes();
    box->show();
}

void KyColumnView::boxClearing(QListWidget*)
{
}

// Works back from the last used box: with 4 in use, a start of 2 clears boxes 3 and 2 and leaves 2
// in use. A negative start clears every used box; one at or past the used count changes nothing.
void KyColumnView::clearBoxes(int from)
{
    for (int i = d->used - 1; i >= from && i >= 0; --i) {
        QListWidget* box = d->boxes.at(i);
        boxClearing(box);
        // Set after boxClearing, so the hook runs with signals on while emptying the list reports
        // no selection change.
        const QSignalBlocker blocker(box);
        box->clear();
        box->hide();
    }
    d->used = qMin(d->used, qMax(from, 0));
}

void KyColumnView::layoutBoxes()
{
    const int visible = viewport()->width();
    const int height = viewport()->height();
    d->boxWidth = columnWidth(visible, &d->singleColumn);
    d->contents->resize(d->boxWidth * qMax(d->used, 2), height);
    for (int i = 0; i < d->used; ++i) {
        QListWidget* box = d->boxes.at(i);
        box->setGeometry(i * d->boxWidth, 0, d->boxWidth, height);
        box->viewport()->update();
    }
    scrollToLevel(d->level);
}

void KyColumnView::scrollToLevel(int level)
{
    // With no box in use the level becomes -1, and the scroll bar limits the negative value to its
    // minimum.
    d->level = qMin(level, d->used - 1);
    horizontalScrollBar()->setValue(d->boxWidth * d->level);
}

void KyColumnView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutBoxes();
}

void KyColumnView::openEditor(QListWidget* box, QListWidgetItem* item, const QString& text)
{
    const QRect rect = box->visualItemRect(item);
    // The entry's rectangle is relative to the list's viewport but the editor lives in the
    // contents, so mapTo needs the box to be a descendant of the contents.
    d->editor->setGeometry(QRect(box->viewport()->mapTo(d->contents, rect.topLeft()), rect.size()));
    d->editor->setText(text);
    d->editor->selectAll();
    d->editor->show();
    d->editor->raise();
    d->editor->setFocus();
}

bool KyColumnView::closeEditor()
{
    if (!d->editor->isVisible())
        return false;
    d->editor->hide();
    d->editor->lower();
    return true;
}
