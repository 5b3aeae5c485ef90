#include "interface/kyupdatecheck.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyplugin.h"
#include "interface/kymainwindow.h"

#include <QtCore/QDate>
#include <QtCore/QStringDecoder>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

// A service that does not answer within this time counts as failed.
static const int kyUpdateCheckTimeoutMs = 30000;

struct KyUpdateCheck::Private
{
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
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
    for (int i = 0; kyApp && i < kyApp->getNumPlugins(); ++i) {
        const KyPlugin* plugin = kyApp->getPlugin(i);
        body += QStringLiteral(";%1,%2").arg(plugin->getDescription()).arg(plugin->getVersion());
    }
    return body.toUtf8();
}

bool KyUpdateCheck::doAsynchronousCheck()
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    QString server = settings ? settings->getStringValue(QStringLiteral("UpdateServer")) : QString();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    const QUrl url(server + postPath());
    if (server.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        deleteLater();
        return false;
    }
    d->network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kyUpdateCheckTimeoutMs);
    d->reply = d->network->post(request, requestBody());
    connect(d->reply, &QNetworkReply::finished, this, &KyUpdateCheck::replyFinished);
    return true;
}

void KyUpdateCheck::replyFinished()
{
    QNetworkReply* reply = d->reply;
    d->reply = nullptr;
    deleteLater();
    if (!reply)
        return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray bytes = reply->readAll();
    // Only text is a good answer; anything else is ignored like a failure.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return;
    if (kyApp && kyApp->getAppSettingsMgr())
        kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"),
                                                   QDate::currentDate().toString(Qt::TextDate));
    if (!text.trimmed().isEmpty())
        showAnswer(text);
}

void KyUpdateCheck::showAnswer(const QString& text)
{
    if (!kyApp || !kyApp->getInterface())
        return;
    auto* dialog = new QDialog(kyApp->getInterface());
    dialog->setObjectName(QStringLiteral("UpdateDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("KAV Studio Update"));
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("UpdateText"));
    view->setReadOnly(true);
    // Shown as it came, never interpreted as markup or run.
    view->setPlainText(text);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->resize(480, 320);
    dialog->show();
}
