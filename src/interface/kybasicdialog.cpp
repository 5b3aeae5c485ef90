#include "interface/kybasicdialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWhatsThis>

struct KyBasicDialog::Private
{
    QVBoxLayout* content = nullptr;
    QPushButton* help = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* cancel = nullptr;
};

KyBasicDialog::KyBasicDialog(QWidget* parent, const char* name)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    auto* outer = new QVBoxLayout(this);
    d->content = new QVBoxLayout;
    outer->addLayout(d->content, 1);

    auto* buttons = new QHBoxLayout;
    d->help = new QPushButton(tr("&Help"), this);
    d->help->setObjectName(QStringLiteral("HelpDialog"));
    d->apply = new QPushButton(tr("&Apply"), this);
    d->apply->setObjectName(QStringLiteral("ApplyDialog"));
    d->apply->hide();
    d->accept = new QPushButton(tr("&Accept"), this);
    d->accept->setObjectName(QStringLiteral("AcceptDialog"));
    d->accept->setDefault(true);
    d->cancel = new QPushButton(tr("&Cancel"), this);
    d->cancel->setObjectName(QStringLiteral("CancelDialog"));
    buttons->addWidget(d->help);
    buttons->addStretch(1);
    buttons->addWidget(d->apply);
    buttons->addWidget(d->accept);
    buttons->addWidget(d->cancel);
    outer->addLayout(buttons);

    connect(d->help, &QPushButton::clicked, this, &KyBasicDialog::whatsThis);
    connect(d->apply, &QPushButton::clicked, this, &KyBasicDialog::apply);
    connect(d->accept, &QPushButton::clicked, this, &KyBasicDialog::accept);
    connect(d->cancel, &QPushButton::clicked, this, &KyBasicDialog::reject);
}

KyBasicDialog::~KyBasicDialog() = default;

void KyBasicDialog::addWidget(QWidget* widget, int stretch)
{
    d->content->addWidget(widget, stretch);
}

void KyBasicDialog::addLayout(QLayout* layout, int stretch)
{
    d->content->addLayout(layout, stretch);
}

void KyBasicDialog::setAcceptButtonText(const QString& text)
{
    d->accept->setText(text);
}

void KyBasicDialog::enableApplyButton(bool enable)
{
    d->apply->setVisible(enable);
}

void KyBasicDialog::accept()
{
    QDialog::accept();
    apply();
}

void KyBasicDialog::apply()
{
}

void KyBasicDialog::whatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}
