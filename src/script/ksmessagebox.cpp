/*
 * Shows modal message boxes for scripts and turns the pressed button back into the script's own
 * button number. The four slots differ only in the icon they pass; kyMessageBoxAsk drops the empty
 * button texts and asks the message service. Nothing is kept between calls.
 */
#include "script/ksmessagebox.h"

#include "base/kymessageservice.h"

#include <QtWidgets/QApplication>

namespace {

// The box with a button for every text given (an empty text gives none: scripts write "" for a
// button they do not want); the answer is the index the script gave the button pressed.
int kyMessageBoxAsk(KyMessageService::Icon icon, const QString& text, const QString& title, const QStringList& texts)
{
    QStringList buttons;
    // Runs parallel to buttons, giving each shown button its script number. For "Yes", "",
    // "Cancel" the box shows two buttons and indexes holds 0, 2, so Cancel, at position 1, answers
    // 2.
    QList<int> indexes;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        buttons.append(texts.at(i));
        indexes.append(i);
    }
    const int pressed = KyMessageService::ask(QApplication::activeModalWidget(), icon, title, text, buttons, 0, -1);
    // A position outside the list, negative ones included, answers 0, the same as button 0.
    return indexes.value(pressed, 0);
}

} // namespace

KSMessageBox::KSMessageBox()
{
    setObjectName(QStringLiteral("MessageBox"));
}

KSMessageBox::~KSMessageBox() = default;

int KSMessageBox::information(const QString& text, const QString& title, const QString& button0, const QString& button1,
                              const QString& button2)
{
    return kyMessageBoxAsk(KyMessageService::Information, text, title, {button0, button1, button2});
}

int KSMessageBox::question(const QString& text, const QString& title, const QString& button0, const QString& button1,
                           const QString& button2)
{
    return kyMessageBoxAsk(KyMessageService::Question, text, title, {button0, button1, button2});
}

int KSMessageBox::warning(const QString& text, const QString& title, const QString& button0, const QString& button1,
                          const QString& button2)
{
    return kyMessageBoxAsk(KyMessageService::Warning, text, title, {button0, button1, button2});
}

int KSMessageBox::critical(const QString& text, const QString& title, const QString& button0, const QString& button1,
                           const QString& button2)
{
    return kyMessageBoxAsk(KyMessageService::Critical, text, title, {button0, button1, button2});
}
