#include "interface/kyslideredit.h"

#include <QtGui/QKeyEvent>

KySliderEdit::KySliderEdit(const char* name)
    : QLineEdit(nullptr)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    connect(this, &QLineEdit::returnPressed, this, &KySliderEdit::accept);
}

KySliderEdit::~KySliderEdit() = default;

void KySliderEdit::accept()
{
    emit accepted(text());
}

void KySliderEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void KySliderEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A focus that only went to a menu or the window manager for a moment stays an edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        accept();
}
