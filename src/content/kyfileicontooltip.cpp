/*
 * Builds an HTML description of a library file and shows it in a frameless window near the cursor.
 * setItem comes first: it has tooltipText assemble the text, native files being opened for their
 * author, type and version, and fits the window to the result. displayTooltip then uses that size
 * to place the window on the cursor's screen and starts the hide timer. Entering the window stops
 * the timer; leaving it or moving the mouse in it hides the window. Strings read from a file are
 * escaped or encoded before they enter the HTML.
 */
#include "content/kyfileicontooltip.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "content/database/kycontentsearch.h"
#include "content/kycontentfile.h"
#include "content/kyfileiconview.h"
#include "content/kylibraryviewfile.h"
#include "fileio/kyinfile.h"
#include "interface/kymainwindow.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextBrowser>

#include <new>

namespace {

// In milliseconds, as QTimer expects: the window goes after six seconds unless the pointer enters
// it.
constexpr int kyHideDelay = 6000;

QString kyTr(const char* text)
{
    return QCoreApplication::translate("KyFileIconToolTip", text);
}

// The author of a native file that opens and names one; empty otherwise.
QString kyAuthorBlock(KyContentFile* file, QString* type, unsigned int* version)
{
    // Returned for a file that is not native, cannot be opened or names no author.
    const QString none = kyTr("<table cellspacing=0 cellpadding=0><tr><td>No Author Information</td></tr></table>");
    if (!file->isNative())
        return none;
    KyInFile in(file->getFullPath());
    // type and version are written only after a successful open, so the caller must initialise
    // both.
    if (in.openQuietly() != 0) {
        in.close();
        return none;
    }
    *version = in.getVersion();
    *type = in.getFiletype();
    const KyAuthor* author = in.getAuthor();
    const QString comment = in.getAuthorComment();
    QString block = none;
    if (author && !author->getName().isEmpty()) {
        block = kyTr("<table cellspacing=0 cellpadding=0>");
        block += kyTr("<tr><td>Author:</td><td><b>%1</b></td></tr>").arg(author->getName().toHtmlEscaped());
        const QString email = author->getEmail();
        if (!email.isEmpty())
            block += kyTr("<tr><td>Email:</td><td><i>%1</i></td></tr>").arg(KyFileIconToolTip::emailLink(email));
        const QString web = author->getUrl();
        if (!web.isEmpty())
            block += kyTr("<tr><td>Website:</td><td>%1</td></tr>").arg(KyFileIconToolTip::webLink(web));
        block += kyTr("</table>");
        // Tests for null, not empty: a comment that is present but empty still gets its heading.
        // Without an author name the comment is not shown at all.
        if (!comment.isNull()) {
            block += QStringLiteral("<br/><b><u>Comments:</u></b>");
            block += QStringLiteral("<table cellspacing=0 cellpadding=0>");
            block += kyTr("<tr><td>%1</td></tr>").arg(comment.toHtmlEscaped());
            block += QStringLiteral("</table>");
        }
    }
    in.close();
    return block;
}

} // namespace

// The pointers own nothing. The browser and the timer are children of the widget, and Qt deletes
// them with it.
struct KyFileIconToolTip::Private
{
    KyFileIconView* view = nullptr;
    QTextBrowser* browser = nullptr;
    QTimer* hideTimer = nullptr;
};

KyFileIconToolTip::KyFileIconToolTip(KyFileIconView* view)
    : QWidget(kyApp ? kyApp->getInterface() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QStringLiteral("KyFileIconToolTip"));
    d->view = view;
    d->browser = new (std::nothrow) QTextBrowser(this);
    d->hideTimer = new (std::nothrow) QTimer(this);
    if (!d->browser || !d->hideTimer)
        throw QStringLiteral("Out of Memory");
    d->browser->setGeometry(0, 0, 100, 100);
    // With no wrapping and no scroll bars, text outside the window could not be reached, so
    // setItem has to size the window to the whole document.
    d->browser->setLineWrapMode(QTextEdit::NoWrap);
    d->browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text comes from files that users exchange: no link is followed from here.
    d->browser->setOpenLinks(false);
    d->browser->setOpenExternalLinks(false);
    d->browser->setFocusPolicy(Qt::NoFocus);
    setGeometry(d->browser->geometry());
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    d->hideTimer->setSingleShot(true);
    connect(d->hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

KyFileIconToolTip::~KyFileIconToolTip() = default;

QTextBrowser* KyFileIconToolTip::browser() const { return d->browser; }
QString KyFileIconToolTip::text() const { return d->browser->toHtml(); }

QString KyFileIconToolTip::sizeText(qint64 size)
{
    // A negative size counts as 0, and the unsigned 64-bit type leaves room for the multiplication
    // by ten below.
    const quint64 s = quint64(qMax<qint64>(size, 0));
    if (s < 1024)
        return kyTr("%1 bytes").arg(s);
    if (s < 1048576)
        return QStringLiteral("%1 Kb").arg(s / 1024);
    // Whole numbers give one decimal, cut off and not rounded: 1572864 bytes are 1 Mb with 524288
    // left over, and 524288 * 10 / 1048576 is 5, so "1.5 Mb".
    if (s < 1073741824)
        return QStringLiteral("%1.%2 Mb").arg(s / 1048576).arg(((s % 1048576) * 10) / 1048576);
    return QStringLiteral("%1.%2 Gb").arg(s / 1073741824).arg(((s % 1073741824) * 10) / 1073741824);
}

QString KyFileIconToolTip::versionText(unsigned int version)
{
    return QStringLiteral("%1.%2.%3.%4").arg(version >> 24).arg((version >> 16) & 0xFF).arg((version >> 8) & 0xFF).arg(version & 0xFF);
}

QString KyFileIconToolTip::dateText(const QDateTime& time)
{
    return time.toString(QStringLiteral("dddd, MMMM d yyyy h:mm ap"));
}

QString KyFileIconToolTip::emailLink(const QString& email)
{
    // Quotes, "?" and "&" are percent-encoded, so the address can neither end the attribute nor
    // add mail fields. Both values go into one arg call because a second call would take the "%2"
    // of an encoded comma, "%2C", for a placeholder.
    return QStringLiteral("<a href=\"mailto:%1\">%2</a>")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(email, "@.+-_")), email.toHtmlEscaped());
}

QString KyFileIconToolTip::webLink(const QString& address)
{
    const QUrl url(address);
    // An address without a scheme fails this test too and stays plain text.
    const bool linked = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    if (!linked)
        return address.toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), address.toHtmlEscaped());
}

QString KyFileIconToolTip::tooltipText(KyContentFile* file)
{
    const QFileInfo info(file->getFullPath());
    QString type;
    // Zero means that no version was read, and the row is then left out.
    unsigned int version = 0;
    const QString author = kyAuthorBlock(file, &type, &version);
    const QString row = QStringLiteral("<tr><td>%1</td><td>%2</td></tr>");
    QString text = QStringLiteral("<b><u>File Name:</u></b><br/>");
    text += QStringLiteral("<table cellspacing=0 cellpadding=0>");
    text += QStringLiteral("<tr><td>%1</td></tr>").arg(info.fileName().toHtmlEscaped());
    text += QStringLiteral("</table>");
    text += QStringLiteral("<br/><b><u>Author:</u></b><br/>") + author;
    text += QStringLiteral("<br/><b><u>File:</u></b><br/>");
    text += QStringLiteral("<table cellspacing=0 cellpadding=0>");
    if (!type.isEmpty())
        text += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td></tr>").arg(kyTr("Type:"), type.toHtmlEscaped());
    if (version != 0)
        text += row.arg(kyTr("Version:"), versionText(version));
    text += row.arg(kyTr("Created:"), dateText(Ky_ContentSearch::FileCreationTime(info)));
    text += row.arg(kyTr("Modified:"), dateText(info.lastModified()));
    // A file that is gone from the disk is listed with 0 bytes.
    text += row.arg(kyTr("Size:"), sizeText(info.exists() ? info.size() : 0));
    text += QStringLiteral("</table>");
    return text;
}

void KyFileIconToolTip::setItem(QListWidgetItem* item)
{
    auto* entry = dynamic_cast<KyLibraryViewFile*>(item);
    // Any other kind of item, or null, leaves the previous text and size in place.
    if (!entry || !entry->getFile())
        return;
    d->browser->setHtml(tooltipText(entry->getFile()));
    // The document must be laid out before its size is read; the 4 extra pixels each way leave
    // room around it.
    d->browser->document()->adjustSize();
    const QSize size = d->browser->document()->size().toSize() + QSize(4, 4);
    d->browser->setGeometry(0, 0, size.width(), size.height());
    resize(size);
}

// On an area with right edge 1919, a cursor at x 1900 and a width of 200 give 1910 + 200 = 2110,
// which is too far, so x becomes 1719 and the last column is 1918.
QPoint KyFileIconToolTip::placement(const QPoint& cursor, const QSize& size, const QRect& available)
{
    int x = cursor.x() + 10;
    int y = cursor.y() + 10;
    if (x + size.width() > available.right())
        x = available.right() - size.width();
    if (y + size.height() > available.bottom())
        y = available.bottom() - size.height();
    return QPoint(x, y);
}

void KyFileIconToolTip::displayTooltip()
{
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a square of 1048576 pixels stands in, so that ordinary cursor positions
    // are not moved back.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    move(placement(cursor, size(), available));
    show();
    raise();
    // Starting a running timer restarts it, so each display gets the full delay.
    d->hideTimer->start(kyHideDelay);
}

void KyFileIconToolTip::mouseMoveEvent(QMouseEvent* event)
{
    hide();
    QWidget::mouseMoveEvent(event);
}

void KyFileIconToolTip::enterEvent(QEnterEvent* event)
{
    // The timer is not started again here; from now on leaveEvent or a mouse move does the hiding.
    d->hideTimer->stop();
    QWidget::enterEvent(event);
}

void KyFileIconToolTip::leaveEvent(QEvent* event)
{
    hide();
    QWidget::leaveEvent(event);
}
