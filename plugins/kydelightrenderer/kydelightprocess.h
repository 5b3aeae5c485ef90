#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QProcess;

// One run of a kit tool as a child process: the program and its arguments as a list (never a
// shell line), in an optional working folder. It reports its end, and may delete itself then.
class KyDelightProcess : public QObject
{
    Q_OBJECT
public:
    // arguments: the program first, then its arguments.
    KyDelightProcess(const QStringList& arguments, const QString& workingFolder);
    ~KyDelightProcess() override;

    // False when the tool could not be started; that is shown and logged.
    virtual bool run();
    void setAutoDelete(bool autoDelete);
    QProcess* getProcess() const { return m_process; }
    QStringList getArguments() const { return m_arguments; }
    // Below-normal priority for the running child; true when that succeeded.
    bool lowerPriority();

signals:
    void processFinished(KyDelightProcess* process);

protected slots:
    virtual void internalProcessFinished();

private:
    QProcess* m_process = nullptr;
    QString m_workingFolder;
    QStringList m_arguments;
    bool m_autoDelete = false;
};
