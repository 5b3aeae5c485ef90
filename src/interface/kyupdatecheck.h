#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class QNetworkReply;

// One check with the update service whose address is the setting "UpdateServer" (http or https;
// empty turns the service off): posts the versions of the application and its plug-ins and shows
// a non-empty text answer, never running it. The object deletes itself when the check is over.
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

public slots:
    // Sends the request and returns at once; false when no request was sent.
    bool doAsynchronousCheck();

private slots:
    void replyFinished();

private:
    void showAnswer(const QString& text);

    struct Private;
    std::unique_ptr<Private> d;
};
