/*
 * Shows HTML help in two browsers side by side, with a list of opened pages and a line for the
 * link under the pointer. Clicks in either browser end in follow, which sends outside links to the
 * application and turns the others into a file path for setMainPage. setMainPage is the one way a
 * new page enters the main browser and the list, while the back and forward buttons use the
 * browser's own history. Paths that name no readable file are ignored, so the present page stays.
 */
#include "interface/kyhelppane.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "fileio/kyfileio.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kystaticbrowser.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextBrowser>

#include <new>

namespace {

const QString kyListMargins = QStringLiteral("ul, ol { margin-left: 10px; }");

QString kyDocumentationPath()
{
    return kyApp ? kyApp->getDocumentationPath() : QString();
}

// Null while there is no application object or no main window, so callers have to check the
// result.
KyPaneMgr* kyPaneMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getPaneMgr() : nullptr;
}

} // namespace

// Holds plain pointers: deleting this struct does not delete the widgets.
struct KyHelpPane::Private
{
    KyStaticBrowser* nav = nullptr;
    QPushButton* back = nullptr;
    QPushButton* forward = nullptr;
    QComboBox* source = nullptr;
    QTextBrowser* main = nullptr;
    QLabel* status = nullptr;
};

KyHelpPane::KyHelpPane()
    : KyPane(tr("Help"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);

    auto* layout = kyPropertyNew<QVBoxLayout>(this);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);
    auto* splitter = kyPropertyNew<QSplitter>(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("HelpSplitter"));
    layout->addWidget(splitter, 100);

    d->nav = kyPropertyNew<KyStaticBrowser>(splitter, "HelpNav", false);
    auto* page = kyPropertyNew<QWidget>(splitter);
    auto* pageLayout = kyPropertyNew<QVBoxLayout>(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    auto* row = kyPropertyNew<QWidget>(page);
    auto* grid = kyPropertyNew<QGridLayout>(row);
    grid->setContentsMargins(m, m, m, m);
    grid->setSpacing(m);
    grid->setColumnStretch(2, 1);
    d->back = kyPropertyNew<QPushButton>(row);
    d->back->setObjectName(QStringLiteral("GoBack"));
    d->forward = kyPropertyNew<QPushButton>(row);
    d->forward->setObjectName(QStringLiteral("GoForward"));
    d->source = kyPropertyNew<QComboBox>(row);
    d->source->setObjectName(QStringLiteral("HelpSource"));
    d->source->setEditable(false);
    grid->addWidget(d->back, 0, 0);
    grid->addWidget(d->forward, 0, 1);
    grid->addWidget(d->source, 0, 2);
    pageLayout->addWidget(row);

    d->main = kyPropertyNew<QTextBrowser>(page);
    d->main->setObjectName(QStringLiteral("HelpMain"));
    // Every link goes through followLink, which decides what stays in the help.
    d->main->setOpenLinks(false);
    pageLayout->addWidget(d->main);

    d->status = kyPropertyNew<QLabel>(this);
    d->status->setObjectName(QStringLiteral("HelpStatus"));
    layout->addWidget(d->status);

    for (QPushButton* button : {d->back, d->forward})
        button->setFixedSize(h, h);
    // The style's own pixmap numbers travel through QStyle's enum, hence the cast.
    d->back->setIcon(QIcon(style()->standardPixmap(QStyle::StandardPixmap(KyStyle::BackArrowPixmap), nullptr, this)));
    d->forward->setIcon(
        QIcon(style()->standardPixmap(QStyle::StandardPixmap(KyStyle::ForwardArrowPixmap), nullptr, this)));
    d->source->setFixedHeight(h);
    splitter->setSizes({150, 400});
    // A default style sheet applies only to HTML set after it, so both must be in place before the
    // first pages are loaded below.
    d->nav->document()->setDefaultStyleSheet(kyListMargins);
    d->main->document()->setDefaultStyleSheet(kyListMargins);
    // Both start disabled because there is no history yet; the browser's availability signals
    // switch them from then on.
    d->back->setEnabled(false);
    d->forward->setEnabled(false);

    connect(d->nav, &KyStaticBrowser::linkClicked, this, &KyHelpPane::followLink);
    // An entry of the list is a page opened before, named by its full path.
    connect(d->source, &QComboBox::textActivated, this, &KyHelpPane::setMainPage);
    connect(d->main, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(d->main, url.toString()); });
    connect(d->main, &QTextBrowser::backwardAvailable, d->back, &QPushButton::setEnabled);
    connect(d->back, &QPushButton::clicked, d->main, &QTextBrowser::backward);
    connect(d->main, &QTextBrowser::forwardAvailable, d->forward, &QPushButton::setEnabled);
    connect(d->forward, &QPushButton::clicked, d->main, &QTextBrowser::forward);
    // highlighted comes with an empty URL when the pointer leaves a link, which clears the line
    // again.
    connect(d->nav, &QTextBrowser::highlighted, d->status, [this](const QUrl& url) { d->status->setText(url.toString()); });
    connect(d->main, &QTextBrowser::highlighted, d->status, [this](const QUrl& url) { d->status->setText(url.toString()); });

    // Loaded last, when the signals are connected and the style sheets set.
    const QString docs = kyDocumentationPath();
    setNavPage(docs + QStringLiteral("/KavStudio/nav.htm"));
    setMainPage(docs + QStringLiteral("/KavStudio/home.htm"));
}

KyHelpPane::~KyHelpPane() = default;

void KyHelpPane::openCollection(const QString& collection)
{
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    if (!help)
        return;
    QString navPage;
    QString homePage;
    help->getHelpCollection(collection, navPage, homePage);
    if (homePage.isEmpty())
        return;
    // Without a pane manager the pages are still loaded, only the pane is not brought up; openFile
    // does nothing in that case.
    if (KyPaneMgr* panes = kyPaneMgr())
        panes->showPane(this);
    if (!navPage.isEmpty())
        setNavPage(navPage);
    setMainPage(homePage);
}

void KyHelpPane::openFile(const QString& url)
{
    KyPaneMgr* panes = kyPaneMgr();
    if (!panes)
        return;
    panes->showPane(this);
    // The argument is used as a plain file path, despite its name.
    setMainPage(url);
}

void KyHelpPane::followLink(const QString& link)
{
    // sender() is set only while a signal is being delivered. On a direct call it is null, and
    // follow then neither resolves a relative path nor scrolls.
    follow(qobject_cast<QTextBrowser*>(sender()), link);
}

void KyHelpPane::follow(QTextBrowser* from, const QString& link)
{
    const QUrl url(link);
    // A link without a protocol is a file, as in the pages' own folders.
    const bool local = url.isLocalFile() || url.scheme().isEmpty();
    // Goes outside: a link with a foreign scheme such as "mailto:", or one that names no file and
    // no anchor, such as "pages/". "#top" has no file name but has a fragment, so it stays here.
    if (url.isValid() && ((url.fileName().isEmpty() && !url.hasFragment()) || !local)) {
        if (kyApp)
            kyApp->showURL(url.toString());
        return;
    }
    QString file = url.path(QUrl::FullyDecoded);
    const QString anchor = url.fragment();
    // Empty for a bare "#top", which only scrolls the browser it came from.
    if (!file.isEmpty()) {
        // Pages may write their links with backslashes: "tools\pen.htm" becomes "tools/pen.htm".
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (file.startsWith(QLatin1Char('/'))) {
            // The main browser hands over its links already joined to its page's folder: a
            // full path of this machine stays as it is.
            const QString inDocs = kyDocumentationPath() + file;
            // With the documentation in /docs, "/tools/pen.htm" becomes "/docs/tools/pen.htm". An
            // already joined "/docs/tools/pen.htm" would become "/docs/docs/tools/pen.htm", which
            // is no file, so the path is kept as it came. If neither exists, setMainPage ignores
            // the result.
            if (QFileInfo(inDocs).isFile() || !QFileInfo(file).isFile())
                file = inDocs;
        } else if (from) {
            // Relative to the folder of the page that holds the link.
            const QUrl base = from == d->nav ? d->nav->document()->baseUrl() : d->main->source();
            file = base.resolved(QUrl(file)).toLocalFile();
        }
        setMainPage(file);
    }
    // Comes after setMainPage, so that for a link of the main browser the anchor is looked up in
    // the newly loaded page.
    if (!anchor.isEmpty() && from)
        from->scrollToAnchor(anchor);
}

void KyHelpPane::setNavPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Since only the text is handed over, the page's location goes along as the second argument.
    d->nav->setText(KyTextCodec::decode(file.readAll()), KyFileIO::getFilePath(path));
}

void KyHelpPane::setMainPage(const QString& path)
{
    // Keeps missing files out of both the history and the list.
    if (!QFileInfo(path).isFile())
        return;
    // fromLocalFile takes the string as a path, so a "#" in a folder name does not start a
    // fragment.
    d->main->setSource(QUrl::fromLocalFile(path));
    // Compares the exact text, so one file reached by two spellings of its path gets two entries.
    const int at = d->source->findText(path);
    if (at >= 0) {
        d->source->setCurrentIndex(at);
    } else {
        d->source->insertItem(0, path);
        // Inserting at 0 moves the previously current entry to a higher index, so the new one must
        // be selected. This does not emit textActivated, which only a user's choice does, and so
        // setMainPage is not called again.
        d->source->setCurrentIndex(0);
    }
}
