/*
 * Builds a preferences page with the author record, the interval of the update check and a button
 * that checks at once. The interval is read from the "AutoUpdate" setting on construction and
 * written back by applyChanges. The author record is edited through kyApp and takes effect there,
 * and refresh then renders it as rich text. The application object and its managers may be null;
 * the page then shows defaults and stores nothing.
 */
#include "interface/kygeneralframe.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "interface/kyhelpmgr.h"
#include "interface/kystaticbrowser.h"
#include "interface/kyupdatecheck.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

struct KyGeneralFrame::Private
{
    KyStaticBrowser* author = nullptr;
    QComboBox* updateCheck = nullptr;
};

KyGeneralFrame::KyGeneralFrame(QWidget* parent)
    : KyOptionsFrame(tr("General"), parent)
    , d(std::make_unique<Private>())
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    auto* grid = kyPropertyNew<QGridLayout>(this);
    grid->setContentsMargins(m, m, m, m);
    grid->setSpacing(m);

    grid->addWidget(kyPropertyNew<QLabel>(tr("Authorship Information :"), this), 0, 0);
    auto* edit = kyPropertyNew<QPushButton>(tr("&Edit..."), this);
    edit->setObjectName(QStringLiteral("GenAuthorEdit"));
    connect(edit, &QPushButton::clicked, this, &KyGeneralFrame::edit);
    grid->addWidget(edit, 0, 1);

    d->author = kyPropertyNew<KyStaticBrowser>(this, "GenAuthorInfo", true);
    grid->addWidget(d->author, 1, 0, 1, 2);

    auto* row = kyPropertyNew<QHBoxLayout>();
    row->setSpacing(m);
    row->addWidget(kyPropertyNew<QLabel>(tr("Automatically check for updates to KAV Studio :"), this));
    d->updateCheck = kyPropertyNew<QComboBox>(this);
    d->updateCheck->setObjectName(QStringLiteral("GenUpdateCheck"));
    // The index is what gets stored, 0 for daily up to 3 for never. Inserting or reordering
    // entries would change the meaning of settings already saved.
    d->updateCheck->addItems({tr("Daily"), tr("Weekly"), tr("Monthly"), tr("Never")});
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Without a settings manager or a stored value the box shows index 1, weekly.
    d->updateCheck->setCurrentIndex(settings ? settings->getIntValue(QStringLiteral("AutoUpdate"), 1) : 1);
    row->addWidget(d->updateCheck);
    auto* now = kyPropertyNew<QPushButton>(tr("Check for &updates now"), this);
    now->setObjectName(QStringLiteral("GenUpdateNow"));
    connect(now, &QPushButton::clicked, this, &KyGeneralFrame::checkForUpdates);
    row->addWidget(now);
    grid->addLayout(row, 2, 0, 1, 2);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(edit);
        help->setOnlineHelp(d->author);
        help->setOnlineHelp(d->updateCheck);
        help->setOnlineHelp(now);
    }
}

KyGeneralFrame::~KyGeneralFrame() = default;

void KyGeneralFrame::applyChanges()
{
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr)
        settings->setIntValue(QStringLiteral("AutoUpdate"), d->updateCheck->currentIndex());
}

void KyGeneralFrame::resetOptions()
{
    refresh();
}

void KyGeneralFrame::edit()
{
    if (kyApp)
        kyApp->editAuthorInformation(false, false, false, false);
    // Read again whatever the dialog's outcome, as its result is not looked at.
    refresh();
}

void KyGeneralFrame::refresh()
{
    const KyAuthor* author = kyApp ? kyApp->getCurrentAuthor() : nullptr;
    const QString name = author ? author->getName() : QString();
    // A missing author also gives an empty name, so past this return author is not null and can be
    // dereferenced.
    if (name.isEmpty()) {
        d->author->setText(tr("No Authorship Information Saved."));
        return;
    }
    // The record is the user's own typing: shown as text, never read as markup.
    QString text = tr("Author:") + QStringLiteral(" <b>%1</b><br>").arg(name.toHtmlEscaped());
    // Escaping covers the double quote as well, so the address cannot end the href attribute
    // early. The two-argument form of arg fills both places in one pass; chained calls would take
    // a "%1" inside the address for a place marker.
    const QString email = author->getEmail().toHtmlEscaped();
    if (!email.isEmpty())
        text += tr("Email:") + QStringLiteral(" <i><a href=\"mailto:%1\">%2</a></i><br>").arg(email, email);
    const QString url = author->getUrl().toHtmlEscaped();
    if (!url.isEmpty())
        text += tr("Website:") + QStringLiteral(" <a href=\"%1\">%2</a>").arg(url, url);
    d->author->setText(text);
}

void KyGeneralFrame::checkForUpdates()
{
    KyUpdateCheck check;
    QString error;
    // True ends the method without a message here. False covers two cases, told apart by error:
    // filled means the check failed, empty means that nothing new was found.
    if (check.doSynchronousCheck(&error))
        return;
    QWidget* parent = messageParent();
    if (!error.isEmpty())
        KyMessageService::ask(parent, KyMessageService::Critical, tr("Check for updates"),
                              tr("Error while checking for updates: ") + error, {tr("&OK")});
    else
        KyMessageService::ask(parent, KyMessageService::Information, tr("Check for updates"),
                              tr("No updates were found."), {tr("&OK")});
}
