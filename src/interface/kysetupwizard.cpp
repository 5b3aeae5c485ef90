#include "interface/kysetupwizard.h"

#include "base/kyauthor.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWizardPage>

#include <new>

struct KySetupWizard::Private
{
    int authorPage = -1;
    QLineEdit* name = nullptr;
    QLineEdit* email = nullptr;
    QLineEdit* webSite = nullptr;
};

KySetupWizard::KySetupWizard(QWidget* parent)
    : QWizard(parent)
{
    d = new (std::nothrow) Private;
    if (!d)
        throw QString::fromLatin1("Out of Memory");
    setObjectName(QStringLiteral("SetupWizard"));
    setWindowTitle(tr("KAV Studio Setup"));

    auto* page = new QWizardPage(this);
    page->setObjectName(QStringLiteral("AuthorPage"));
    page->setTitle(tr("Author Information"));
    page->setSubTitle(tr("The author information is stored with the files you save."));
    auto* form = new QFormLayout;
    d->name = new QLineEdit(page);
    d->name->setObjectName(QStringLiteral("AuthorName"));
    d->email = new QLineEdit(page);
    d->email->setObjectName(QStringLiteral("AuthorEmail"));
    d->webSite = new QLineEdit(page);
    d->webSite->setObjectName(QStringLiteral("AuthorWebSite"));
    form->addRow(tr("Name:"), d->name);
    form->addRow(tr("E-mail:"), d->email);
    form->addRow(tr("Web site:"), d->webSite);
    page->setLayout(form);
    d->authorPage = addPage(page);
}

KySetupWizard::~KySetupWizard()
{
    delete d;
}

void KySetupWizard::reduceToAuthorPage()
{
    const QList<int> ids = pageIds();
    for (int id : ids) {
        if (id != d->authorPage)
            removePage(id);
    }
    if (QWizardPage* authorPage = page(d->authorPage))
        authorPage->setFinalPage(true);
    setStartId(d->authorPage);
}

void KySetupWizard::setAuthor(const KyAuthor* author)
{
    d->name->setText(author ? author->getName() : QString());
    d->email->setText(author ? author->getEmail() : QString());
    d->webSite->setText(author ? author->getUrl() : QString());
}

KyAuthor* KySetupWizard::getAuthor() const
{
    return new KyAuthor(d->name->text(), d->email->text(), d->webSite->text());
}
