#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtMessageHandler>

// Records the toolkit's debug, warning and fatal messages while it lives (replacing whatever
// handler was installed, which it puts back when destroyed). With forward set, each message also
// goes on to the handler that was installed before, such as the application's log.
class KyMessageCatcher
{
public:
    explicit KyMessageCatcher(bool forward = false);
    ~KyMessageCatcher();
    KyMessageCatcher(const KyMessageCatcher&) = delete;
    KyMessageCatcher& operator=(const KyMessageCatcher&) = delete;

    QStringList debugs() const;
    QStringList warnings() const;
    QStringList all() const;
    bool hasWarning(const QString& text) const { return warnings().contains(text); }
    bool hasDebug(const QString& text) const { return debugs().contains(text); }
    bool isEmpty() const { return all().isEmpty(); }
    void clear();
};
