/*
 * Shows a content file as an entry of a list widget and paints it through the application's style.
 * The label and icon are taken from the file once, at construction, while whether it is new is
 * asked at each painting.
 */
#include "content/kylibraryviewfile.h"

#include "base/kyapp.h"
#include "content/kycontentfile.h"
#include "style/kystyle.h"
#include "style/kytextstyle.h"

#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyleOptionViewItem>

// The file must not be null, as its label is read at once. The item goes right below the given
// one, or to the top when there is none; without a view it joins no list.
KyLibraryViewFile::KyLibraryViewFile(KyContentFile* file, QListWidget* view, QListWidgetItem* after, bool largeIcon)
    : QListWidgetItem(file->getLabel())
    , m_file(file)
{
    setIcon(QIcon(largeIcon ? file->getIcon() : file->getSmallIcon()));
    if (view)
        view->insertItem(after ? view->row(after) + 1 : 0, this);
}

KyLibraryViewFile::~KyLibraryViewFile() = default;

KyContentFile* KyLibraryViewFile::getFile() const { return m_file; }

// The star for a new file is added only for painting, so the item's own text stays the plain
// label.
QString KyLibraryViewFile::paintedText() const
{
    return m_file && m_file->isNew() ? QLatin1Char('*') + text() : text();
}

void KyLibraryViewFile::paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QListWidget* view) const
{
    const bool textBelow = view->viewMode() == QListView::IconMode;
    const bool wrap = view->wordWrap();
    // These flags serve both the style's drawing and the choice of text style. Horizontal stands
    // for text beside the icon, and active for a new file, not for an active window.
    unsigned int flags = option.state.testFlag(QStyle::State_Selected) ? unsigned(QStyle::State_Selected) : 0u;
    if (!textBelow)
        flags |= unsigned(QStyle::State_Horizontal);
    if (m_file && m_file->isNew())
        flags |= unsigned(QStyle::State_Active);
    QStyleOption cell;
    cell.initFrom(view);
    cell.rect = option.rect;
    // Replaces the state that initFrom took from the view, so the cell reflects the item alone.
    cell.state = QStyle::State(flags) | QStyle::State_Enabled;
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    if (style)
        style->drawStylePrimitive(KyStyle::LibraryIcon, &cell, painter, view);
    const QSize iconSize = view->iconSize();
    const QPixmap pixmap = icon().pixmap(iconSize);
    const QRect r = option.rect;
    QRect pixmapRect(r.left() + (r.width() - iconSize.width()) / 2, r.top(), iconSize.width(), iconSize.height());
    // With a 100 by 80 cell and 48 pixel icons, the icon box spans 26 to 73 across and 0 to 47
    // down, and the text gets rows 48 to 79. In list mode the icon box moves to the left edge and
    // the text takes the width that remains.
    QRect textRect = textBelow ? QRect(r.left(), pixmapRect.bottom() + 1, r.width(), r.bottom() - pixmapRect.bottom())
                               : QRect(r.left() + iconSize.width(), r.top(), r.width() - iconSize.width(), r.height());
    if (!textBelow)
        pixmapRect.moveLeft(r.left());
    // A pixmap can be smaller than the icon size asked for, so it is centred in its box: one of 32
    // in a box of 48 is drawn 8 in.
    painter->drawPixmap(pixmapRect.left() + (pixmapRect.width() - pixmap.width()) / 2,
                        pixmapRect.top() + (pixmapRect.height() - pixmap.height()) / 2, pixmap);
    // The same option is used again with only its rectangle changed; the text box is drawn before
    // the text so that it lies beneath it.
    cell.rect = textRect;
    if (style)
        style->drawStylePrimitive(KyStyle::LibraryIconTextBox, &cell, painter, view);
    const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::LibraryIcon, view, flags);
    painter->save();
    painter->setPen(text.color);
    painter->setFont(text.font);
    painter->drawText(textRect, wrap ? 0x1804 : 0x4, paintedText());
    painter->restore();
}
