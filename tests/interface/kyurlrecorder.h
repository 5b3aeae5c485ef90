#pragma once

// Stands in for the desktop's browser: records every address that the system asks it to open.
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

class KyUrlRecorder : public QObject
{
    Q_OBJECT
public:
    KyUrlRecorder()
    {
        for (const char* scheme : {"http", "https", "file", "mailto", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~KyUrlRecorder() override
    {
        for (const char* scheme : {"http", "https", "file", "mailto", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toString(); }
    QStringList opened;
};
