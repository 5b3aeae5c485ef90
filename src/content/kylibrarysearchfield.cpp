/*
 * Offers a line edit with a search button and a drop-down of earlier searches. Return, the search
 * button and a picked menu entry all end in the doSearch slot, which updates the history and then
 * emits the signal of the same name with the text. The menu is filled anew from the history each
 * time it opens, and its entries carry only their index in it.
 */
#include "content/kylibrarysearchfield.h"

#include "base/kyapp.h"
#include "content/kyoutofmemory.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <new>

KyLibrarySearchField::KyLibrarySearchField(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KyLibrarySearchField"));
    m_edit = kyMadeOrThrow(new (std::nothrow) QLineEdit(this));
    m_edit->setObjectName(QStringLiteral("SearchText"));
    m_dropDown = kyMadeOrThrow(new (std::nothrow) QPushButton(this));
    m_dropDown->setObjectName(QStringLiteral("SearchHistory"));
    m_search = kyMadeOrThrow(new (std::nothrow) QPushButton(this));
    m_search->setObjectName(QStringLiteral("SearchButton"));
    m_menu = kyMadeOrThrow(new (std::nothrow) QMenu(this));
    setFocusPolicy(Qt::WheelFocus);
    setIcons();
    connect(m_dropDown, &QPushButton::clicked, this, &KyLibrarySearchField::popup);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { itemSelected(action->data().toInt()); });
    // The empty qOverload selects the slot without arguments; the other doSearch is the signal it
    // emits.
    connect(m_search, &QPushButton::clicked, this, qOverload<>(&KyLibrarySearchField::doSearch));
    connect(m_edit, &QLineEdit::returnPressed, this, qOverload<>(&KyLibrarySearchField::doSearch));
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(m_edit);
        help->setOnlineHelp(m_dropDown);
        help->setOnlineHelp(m_search);
    }
}

KyLibrarySearchField::~KyLibrarySearchField() = default;

QString KyLibrarySearchField::text() const
{
    return m_edit->text();
}

QStringList KyLibrarySearchField::history() const
{
    return m_history;
}

QLineEdit* KyLibrarySearchField::lineEdit() const
{
    return m_edit;
}

void KyLibrarySearchField::setIcons()
{
    setFixedHeight(KyStyle::metric(KyStyle::ContentSearchBarHeight, this));
    m_dropDown->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::DownArrowPixmap)));
    m_search->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::ContentSearchBtnPixmap)));
}

void KyLibrarySearchField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        setIcons();
    QWidget::changeEvent(event);
}

// The only place the children are laid out; the constructor can leave it out because Qt delivers a
// resize event before a widget is first shown.
void KyLibrarySearchField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    doLayout();
}

// Works from the right edge inwards. With a button size of 20, a margin of 2 and a width of 224,
// the search button is at 204, the drop-down at 180, and the edit fills 0 to 180, touching the
// drop-down.
void KyLibrarySearchField::doLayout()
{
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int w = width();
    m_search->setGeometry(w - bh, 0, bh, bh);
    m_dropDown->setGeometry(w - 2 * bh - 2 * m, 0, bh, bh);
    m_edit->setGeometry(0, 0, w - 2 * bh - 2 * m, height());
    m_menu->setGeometry(0, bh, w - 2 * bh - 2 * m, 500);
}

void KyLibrarySearchField::doSearch()
{
    const QString text = m_edit->text();
    if (text.isEmpty())
        return;
    // Removing the text before putting it in front keeps each search in the history once:
    // searching for a with c, b, a stored gives a, c, b. The comparison is case-sensitive, so Cat
    // and cat are separate entries.
    m_history.removeAll(text);
    m_history.prepend(text);
    while (m_history.size() > historyLength)
        m_history.removeLast();
    // With the text selected, typing the next search replaces it.
    m_edit->selectAll();
    emit doSearch(text);
}

void KyLibrarySearchField::popup()
{
    if (m_history.isEmpty())
        return;
    m_menu->clear();
    for (int i = 0; i < m_history.size(); ++i)
        m_menu->addAction(m_history.at(i))->setData(i);
    // Returns without waiting for a choice; the pick arrives later through the menu's triggered
    // signal.
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void KyLibrarySearchField::itemSelected(int id)
{
    // The id comes from action data, so it is checked against the history before use.
    if (id < 0 || id >= m_history.size())
        return;
    m_edit->setText(m_history.at(id));
    doSearch();
}
