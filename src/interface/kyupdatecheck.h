#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class QNetworkReply;

// One check with the update service whose address is the setting "UpdateServer" (http or https;
// empty turns the service off): posts the versions of the application and its plug-ins and shows
// a non-empty text answer, never running it. Only a whole text answer of status 200 counts; any
// other answer is an error. The object lives on after its check: its maker deletes it.
class KYCORE_EXPORT KyUpdateCheck : public QObject
{
    Q_OBJECT
public:
    KyUpdateCheck();
    ~KyUpdateCheck() override;

    // The path below the service's address that the check posts to.
    static QString postPath();
    // The form the check posts: the application's version, then each loaded plug-in's
    // description and version.
    static QByteArray requestBody();
    // Replaces the path the check posts to.
    void setPostPath(const QString& path);
    // Sends the request and waits for its end (the event loop keeps running, for at most the
    // transfer limit); error gets the reason when the check failed, else a null text. True when
    // updates are available. False at once while another check of this object runs.
    bool doSynchronousCheck(QString* error);

public slots:
    // Sends the request and returns at once; false when no request was sent.
    bool doAsynchronousCheck();

private slots:
    void replyFinished();

private:
    bool start();
    void showAnswer(const QString& text);

    struct Private;
    std::unique_ptr<Private> d;
};
