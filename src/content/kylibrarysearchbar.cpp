/*
 * Turns presses on three buttons, and content drags resting on them, into navigation signals, and
 * runs text searches against the content database. Mouse and drag share one path: the drag timer
 * animates a click on the button, whose pressed signal is wired to the bar's own signal. A search
 * travels from the field's signal to doSearch, which links the records found into a chain of
 * files, stores its head and then emits a signal without data, so receivers fetch the chain
 * through getSearchResults.
 */
#include "content/kylibrarysearchbar.h"

#include "base/kyapp.h"
#include "base/kydragregistry.h"
#include "base/kymessageservice.h"
#include "content/database/kycontentdbrunner.h"
#include "content/database/kycontenttablestruct.h"
#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentlistdrag.h"
#include "content/kylibrarysearchfield.h"
#include "content/kyoutofmemory.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>

#include <new>

KyLibrarySearchBar::KyLibrarySearchBar(QWidget* parent, const char* name, bool showSearchField)
    : QWidget(parent)
    , m_showField(showSearchField)
{
    setObjectName(QString::fromLatin1(name));
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    const struct
    {
        QPushButton** button;
        const char* name;
        void (KyLibrarySearchBar::*signal)();
    } buttons[] = {{&m_back, "BackButton", &KyLibrarySearchBar::goBack},
                   {&m_forward, "ForwardButton", &KyLibrarySearchBar::goForward},
                   {&m_up, "UpButton", &KyLibrarySearchBar::goUp}};
    // One loop makes the three buttons and connects each one's pressed signal straight to a signal
    // of the bar, so no slot lies between. Since pressed is used rather than clicked, navigation
    // starts as the button goes down.
    for (const auto& b : buttons) {
        *b.button = kyMadeOrThrow(new (std::nothrow) QPushButton(this));
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->resize(bh, bh);
        connect(*b.button, &QPushButton::pressed, this, b.signal);
    }
    m_field = kyMadeOrThrow(new (std::nothrow) KyLibrarySearchField(this));
    // The field has a signal and a slot both named doSearch; qOverload picks the signal, the one
    // that carries the text.
    connect(m_field, qOverload<const QString&>(&KyLibrarySearchField::doSearch), this, &KyLibrarySearchBar::doSearch);
    // The buttons do not accept drops themselves, so Qt offers a drag over them to the bar, which
    // then works out the button from the position.
    setAcceptDrops(true);
    m_dragTimer = kyMadeOrThrow(new (std::nothrow) QTimer(this));
    connect(m_dragTimer, &QTimer::timeout, this, &KyLibrarySearchBar::clickDragButton);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(m_back);
        help->setOnlineHelp(m_forward);
        help->setOnlineHelp(m_up);
    }
    // Both calls use the buttons, and doLayout the field too, so they must come after all children
    // are made. setIcons fixes the height first, because doLayout centres the buttons in it.
    setIcons();
    doLayout();
}

KyLibrarySearchBar::~KyLibrarySearchBar() = default;

KyContentFile* KyLibrarySearchBar::getSearchResults() const
{
    return m_results;
}

KyLibrarySearchField* KyLibrarySearchBar::searchField() const
{
    return m_field;
}

QTimer* KyLibrarySearchBar::dragTimer() const
{
    return m_dragTimer;
}

void KyLibrarySearchBar::setIcons()
{
    const int h = KyStyle::metric(KyStyle::ContentSearchBarHeight, this);
    setFixedHeight(h);
    setMinimumWidth(h);
    m_back->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::BackArrowPixmap)));
    m_forward->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::ForwardArrowPixmap)));
    m_up->setIcon(KyStyle::iconSet(KyStyle::StandardPixmap(KyStyle::DirUpArrowPixmap)));
}

void KyLibrarySearchBar::showSearchField(bool onOff)
{
    m_showField = onOff;
    doLayout();
}

// Places the children by hand from the style's metrics. With a button size of 20, a margin of 2
// and a width of 300, back is at 2, forward at 24, up at 48, and the field runs from 72 for 224,
// ending 4 short of the right edge. Without the field, up moves to the right edge, at 280.
void KyLibrarySearchBar::doLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int w = width();
    const int y = (height() - bh) / 2;
    m_back->move(m, y);
    m_forward->move(bh + 2 * m, y);
    if (m_showField) {
        m_up->move(2 * bh + 4 * m, y);
        const int x = 3 * bh + 6 * m;
        m_field->setGeometry(x, y, w - 2 * m - x, bh);
        m_field->show();
    } else {
        m_up->move(w - bh, y);
        m_field->hide();
    }
}

void KyLibrarySearchBar::resizeEvent(QResizeEvent* event)
{
    doLayout();
    QWidget::resizeEvent(event);
}

void KyLibrarySearchBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        setIcons();
    QWidget::changeEvent(event);
}

void KyLibrarySearchBar::paintEvent(QPaintEvent*)
{
    KyStyle* style = kyApp ? kyApp->getStyle() : nullptr;
    if (!style)
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect();
    option.state = QStyle::State_None;
    style->drawStylePrimitive(KyStyle::ContentSearchBar, &option, &painter, this);
}

// A drag that enters right over a button must be judged at once, so entering is handled as a move;
// QDragEnterEvent derives from QDragMoveEvent.
void KyLibrarySearchBar::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void KyLibrarySearchBar::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Only content of this run steers the pane.
    const bool content = data && KyDragRegistry::isOwnSource(event->source()) &&
                         (data->hasFormat(KyContentFileDrag::mimeType()) || data->hasFormat(KyContentListDrag::mimeType()));
    if (!content) {
        event->ignore();
        return;
    }
    QPushButton* over = nullptr;
    for (QPushButton* button : {m_back, m_forward, m_up}) {
        // A child's geometry is in the bar's coordinates, as is the event's position, so the two
        // compare without mapping.
        if (button->isVisible() && button->geometry().contains(event->position().toPoint()))
            over = button;
    }
    if (!over) {
        event->ignore();
        // Forgetting the button matters as much as stopping the timer: a drag that comes back to
        // the same button then counts as new and waits a full second again.
        if (m_dragButton) {
            m_dragButton = nullptr;
            m_dragTimer->stop();
        }
        return;
    }
    event->accept();
    // Move events keep coming while the drag rests, so the timer is started only when the button
    // changes; restarting it each time would put the press off. A drag that reaches back at 0 s
    // presses it at 1 s and 2 s; if it moves to up at 2.4 s, the first press there comes at 3.4 s.
    if (over != m_dragButton) {
        m_dragButton = over;
        m_dragTimer->start(1000);
    }
}

void KyLibrarySearchBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragTimer->stop();
    m_dragButton = nullptr;
    QWidget::dragLeaveEvent(event);
}

void KyLibrarySearchBar::clickDragButton()
{
    if (m_dragButton)
        m_dragButton->animateClick();
}

// Replaces the stored results only when the hits fit: 1000 are shown, while 1001 bring the message
// and leave the earlier results in place with no signal sent. No hits still count as a result, so
// an empty chain is stored and announced.
void KyLibrarySearchBar::doSearch(const QString& text)
{
    KyApp::setBusyCursor();
    QList<KyContentTableStruct> records;
    KyContentDBRunner::searchContent(text, records);
    if (records.size() > maxResults) {
        // Each way out must clear the busy cursor set above; here it goes before the message, so
        // that the user does not answer it under a busy pointer.
        KyApp::clearBusyCursor();
        KyMessageService::ask(this, KyMessageService::Information, tr("Search Too General"),
                              tr("The search string '%1' provided more than 1000 results.\nPlease refine your search "
                                 "and try again")
                                  .arg(text),
                              {tr("Ok")});
        return;
    }
    KyTSharedPointer<KyContentFile> first;
    KyContentFile* previous = nullptr;
    for (const KyContentTableStruct& record : std::as_const(records)) {
        // Each file is given the one before it, which is how the chain forms in record order. Only
        // the first is put in the shared pointer, as the head through which the others are
        // reached.
        auto* file = new KyContentFile(record.id, record.path + record.filename, previous);
        if (!previous)
            first = file;
        previous = file;
    }
    // Must be set before the signal, since receivers read the results from the bar while it is
    // being emitted.
    m_results = first;
    emit searchResultsReady();
    KyApp::clearBusyCursor();
}
