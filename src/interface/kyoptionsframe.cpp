/*
 * Keeps an options page's label and picks a parent for its message boxes.
 */
#include "interface/kyoptionsframe.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtWidgets/QApplication>

struct KyOptionsFrame::Private
{
    QString label;
};

KyOptionsFrame::KyOptionsFrame(const QString& label, QWidget* parent, const char* name)
    : QFrame(parent)
    , d(std::make_unique<Private>())
{
    d->label = label;
    if (name)
        setObjectName(QString::fromUtf8(name));
}

KyOptionsFrame::~KyOptionsFrame() = default;

QString KyOptionsFrame::getLabel() const
{
    return d->label;
}

QWidget* KyOptionsFrame::messageParent()
{
    // A modal window comes first, since it blocks input to the main window; without either the
    // result is null.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return kyApp ? kyApp->getInterface() : nullptr;
}
