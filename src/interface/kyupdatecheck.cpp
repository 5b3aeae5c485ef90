/*
 * Posts the versions of the application and its plug-ins to the configured service and judges the
 * reply. Both public checks begin in start, which refuses while d->reply is set, and a request
 * that was sent ends in replyFinished, which clears d->reply, fills d->error or d->updates and has
 * a non-blank answer shown. The synchronous check only wraps a local event loop around that path
 * and then reads the same two fields.
 */
#include "interface/kyupdatecheck.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyplugin.h"
#include "interface/kymainwindow.h"
#include "interface/kyupdatedlg.h"

#include <QtCore/QDate>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

// A service that does not answer within this time counts as failed.
static const int kyUpdateCheckTimeoutMs = 30000;
// A longer answer is not an answer of the service.
static const qint64 kyUpdateAnswerLimit = 64 * 1024;

struct KyUpdateCheck::Private
{
    QNetworkAccessManager* network = nullptr;
    // Set only while a check runs; start takes it as the mark of a running check.
    QNetworkReply* reply = nullptr;
    QString postPath = KyUpdateCheck::postPath();
    bool updates = false;
    QString error;
};

KyUpdateCheck::KyUpdateCheck() : QObject(kyApp), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("UpdateCheck"));
}

KyUpdateCheck::~KyUpdateCheck() = default;

QString KyUpdateCheck::postPath()
{
    return QStringLiteral("/redirects/studio/update/update.php");
}

QByteArray KyUpdateCheck::requestBody()
{
    QString body = QStringLiteral("versionNum=%1,%2").arg(QStringLiteral("KAV Studio")).arg(KyApp::getVersion());
    // Each plug-in adds ";description,version" behind the application's own pair; an empty slot in
    // the list is passed over.
    for (int i = 0; kyApp && i < kyApp->getNumPlugins(); ++i) {
        const KyPlugin* plugin = kyApp->getPlugin(i);
        if (!plugin)
            continue;
        body += QStringLiteral(";%1,%2").arg(plugin->getDescription()).arg(plugin->getVersion());
    }
    return body.toUtf8();
}

void KyUpdateCheck::setPostPath(const QString& path)
{
    d->postPath = path;
}

// The outcome comes later through replyFinished, so true here means only that the request went
// out.
bool KyUpdateCheck::doAsynchronousCheck()
{
    return start();
}

bool KyUpdateCheck::doSynchronousCheck(QString* error)
{
    const bool started = start();
    if (started) {
        QEventLoop loop;
        // Queued, so that the quit is handled inside the loop, after replyFinished has run
        // directly on the same signal.
        connect(d->reply, &QNetworkReply::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The transfer limit ends a silent service; this only guards the wait itself.
        QTimer::singleShot(kyUpdateCheckTimeoutMs + 5000, &loop, &QEventLoop::quit);
        loop.exec();
        // A reply still set means the guard timer ended the wait. Aborting normally emits finished
        // at once, which runs replyFinished and clears the pointer; the second test covers an
        // abort that did not.
        if (d->reply) {
            d->reply->abort();
            if (d->reply)
                replyFinished();
        }
    }
    if (error)
        *error = d->error;
    return started && d->updates;
}

bool KyUpdateCheck::start()
{
    if (d->reply) {
        d->error = tr("An update check is already running.");
        return false;
    }
    // Results of the previous check are dropped here, after the running test, so a refused start
    // does not wipe the state of the check under way.
    d->updates = false;
    d->error.clear();
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    QString server = settings ? settings->getStringValue(QStringLiteral("UpdateServer")) : QString();
    // The default post path begins with a slash, so a setting ending in "//" loses both and the
    // joined address has just one.
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    const QUrl url(server + d->postPath);
    if (server.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        d->error = tr("No update service is set.");
        return false;
    }
    if (!d->network)
        d->network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kyUpdateCheckTimeoutMs);
    // A redirect is not followed; it arrives with its own status, which is not 200, and so ends as
    // an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    d->reply = d->network->post(request, requestBody());
    // An answer that grows past the limit is not read to its end.
    connect(d->reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // The total is -1 when the service names no length, so the received bytes are tested too.
        // The abort can run replyFinished before it returns.
        if ((received > kyUpdateAnswerLimit || total > kyUpdateAnswerLimit) && d->reply)
            d->reply->abort();
    });
    connect(d->reply, &QNetworkReply::finished, this, &KyUpdateCheck::replyFinished);
    return true;
}

void KyUpdateCheck::replyFinished()
{
    QNetworkReply* reply = d->reply;
    // Cleared before anything else, so that a second call returns at once and a new check may
    // start.
    d->reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    // Deleted later, because this slot usually runs inside the reply's own signal.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        d->error = reply->errorString();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // One byte past the limit is enough to tell an answer of exactly 65536 bytes, which is
    // accepted, from a longer one.
    const QByteArray bytes = reply->read(kyUpdateAnswerLimit + 1);
    if (status != 200) {
        d->error = tr("The update service answered with status %1.").arg(status);
        return;
    }
    if (!type.startsWith(QLatin1String("text/")) || bytes.size() > kyUpdateAnswerLimit) {
        d->error = tr("The update service's answer is not text.");
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoding happens in this conversion to QString, so hasError means something only after it.
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar(0))) {
        d->error = tr("The update service's answer is not text.");
        return;
    }
    // Reached only by an answer that passed every test, so a failed check leaves the stored date
    // alone; a blank answer still counts as a check made.
    if (kyApp && kyApp->getAppSettingsMgr())
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"),
                                                   QDate::currentDate().toString(Qt::TextDate));
    d->updates = !text.trimmed().isEmpty();
    if (d->updates)
        showAnswer(text);
}

void KyUpdateCheck::showAnswer(const QString& text)
{
    // Without a main window nothing is shown, yet d->updates stays true for the synchronous
    // caller.
    if (!kyApp || !kyApp->getInterface())
        return;
    auto* dialog = new KyUpdateDlg(kyApp->getInterface());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setText(text.trimmed());
    // Modal for the user, but shown without a nested event loop: the answer arrives inside the
    // network's own signal, and a check's caller must not stay blocked until the user closes it.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}
