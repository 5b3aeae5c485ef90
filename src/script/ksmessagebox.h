#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// The scripts' static object "MessageBox": a modal box of one kind with up to three buttons, over
// the running script dialog when there is one. Each call answers the index of the button pressed;
// button 0 is the default. The boxes run through the message service.
class KYCORE_EXPORT KSMessageBox : public QObject
{
    Q_OBJECT
public:
    KSMessageBox();
    ~KSMessageBox() override;

public slots:
    int information(const QString& text, const QString& title, const QString& button0,
                    const QString& button1 = QString(), const QString& button2 = QString());
    int question(const QString& text, const QString& title, const QString& button0, const QString& button1,
                 const QString& button2 = QString());
    int warning(const QString& text, const QString& title, const QString& button0, const QString& button1,
                const QString& button2 = QString());
    int critical(const QString& text, const QString& title, const QString& button0,
                 const QString& button1 = QString(), const QString& button2 = QString());
};
