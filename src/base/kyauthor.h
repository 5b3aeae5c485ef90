#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// The user of an installation: a name, an e-mail address and a web address. The application
// object reads it at start-up from the enciphered author record in the resources folder; native
// files and scripts keep copies of it.
class KYCORE_EXPORT KyAuthor : public QObject
{
    Q_OBJECT
public:
    KyAuthor(const QString& name, const QString& email, const QString& url);
    KyAuthor(const KyAuthor& other);
    ~KyAuthor() override;

public slots:
    QString getName() const;
    QString getEmail() const;
    QString getUrl() const;

private:
    struct Private;
    Private* d;
};

// The author record "kavstudio.dau" of the resources folder (moved there from the home folder,
// where older versions kept it): a new author, or null when there is none or it cannot be read.
// A file larger than 64 KiB is no record and gives null without being read whole.
KYCORE_EXPORT KyAuthor* readAuthorData();
// Replaces the author record; false (with "Error writing author data!" in the log) when it cannot
// be written, and the old record then stays whole.
KYCORE_EXPORT bool writeAuthorData(const KyAuthor* author);
