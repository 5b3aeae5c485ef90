/*
 * Wraps a QLabel for scripts. Each accessor looks the label up again, so once it is gone setters
 * do nothing and getters give empty values, 0 or false. The buddy is recorded twice: the label
 * gets the widget, and Private keeps the wrapper that buddy() returns.
 */
#include "script/kylabel.h"

#include "script/kyscriptnew.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

struct KyLabel::Private
{
    // Does not keep the wrapper alive; it turns null when the wrapper is destroyed.
    QPointer<KyWidget> buddy;
};

KyLabel::KyLabel(KyWidget* parent) : KyWidget(kyScriptNew<QLabel>(widgetOf(parent))), d(std::make_unique<Private>())
{
}

KyLabel::~KyLabel() = default;

QLabel* KyLabel::label() const
{
    return static_cast<QLabel*>(getWidget());
}

QPixmap KyLabel::getPixmap() const
{
    QLabel* l = label();
    return l ? l->pixmap() : QPixmap();
}

void KyLabel::setPixmap(const QPixmap& pixmap)
{
    if (QLabel* l = label())
        l->setPixmap(pixmap);
}

QString KyLabel::getText() const
{
    QLabel* l = label();
    return l ? l->text() : QString();
}

void KyLabel::setText(const QString& text)
{
    if (QLabel* l = label())
        l->setText(text);
}

int KyLabel::getAlignment() const
{
    QLabel* l = label();
    return l ? int(l->alignment()) : 0;
}

void KyLabel::setAlignment(int alignment)
{
    if (QLabel* l = label())
        l->setAlignment(Qt::Alignment(alignment));
}

int KyLabel::getIndent() const
{
    QLabel* l = label();
    return l ? l->indent() : 0;
}

void KyLabel::setIndent(int indent)
{
    if (QLabel* l = label())
        l->setIndent(indent);
}

bool KyLabel::hasScaledContents() const
{
    QLabel* l = label();
    return l && l->hasScaledContents();
}

void KyLabel::setScaledContents(bool scaled)
{
    if (QLabel* l = label())
        l->setScaledContents(scaled);
}

void KyLabel::clear()
{
    // An empty text also removes a picture, because a QLabel shows one or the other.
    if (QLabel* l = label())
        l->setText(QString());
}

KyWidget* KyLabel::buddy() const
{
    return d->buddy.data();
}

void KyLabel::setBuddy(KyWidget* buddy)
{
    // Without a label the remembered buddy is left alone too, so both records change together.
    QLabel* l = label();
    if (!l)
        return;
    d->buddy = buddy;
    l->setBuddy(widgetOf(buddy));
}

void KyLabel::setBuddy()
{
    setBuddy(nullptr);
}
