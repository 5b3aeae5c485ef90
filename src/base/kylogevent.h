#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QEvent>
#include <QtCore/QString>

// A log line posted to the application from any thread; the application writes it on the GUI
// thread, also showing it in the status line when asked.
class KYCORE_EXPORT KyLogEvent : public QEvent
{
public:
    enum { Type = 1009 };

    // How the line reaches the log: as it is, or as a debug or warning message whose signals fire.
    enum Kind { Plain = 0, Debug = 1, Warning = 2 };

    KyLogEvent(const QString& text, bool statusLine, Kind kind = Plain);
    ~KyLogEvent() override;

    QString getText() const { return m_text; }
    bool isStatusLine() const { return m_statusLine; }
    Kind getKind() const { return m_kind; }

private:
    QString m_text;
    bool m_statusLine;
    Kind m_kind;
};
