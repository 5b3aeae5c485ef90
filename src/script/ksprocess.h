#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

// A child process that a script starts and talks to: its program and arguments, working folder,
// which standard streams are read, standard input, its end and its exit facts. The program is
// started with its argument list as it stands, with no shell between: nothing inside an argument
// is ever read as a command, and a single program text names the program as a whole.
//
// Bytes read from the child become text one Latin-1 character each, up to the first zero byte.
// Letting go of the object does not end a child that still runs.
class KYCORE_EXPORT KsProcess : public QObject
{
    Q_OBJECT
    // The program first, then its arguments.
    Q_PROPERTY(QStringList arguments READ arguments WRITE setArguments)
    // The streams the child is connected through (Communication flags). Without Stdout or Stderr
    // that stream is not read; DupStderr merges standard error into standard output.
    Q_PROPERTY(int communication READ communication WRITE setCommunication)
    // Read back as the folder's canonical path, not the text written.
    Q_PROPERTY(QString workingDirectory READ workingDirectory WRITE setWorkingDirectory)
    Q_PROPERTY(bool running READ isRunning)
    Q_PROPERTY(bool normalExit READ normalExit)
    // The exit code.
    Q_PROPERTY(int exitStatus READ exitStatus)

public:
    enum Communication { Stdin = 0x01, Stdout = 0x02, Stderr = 0x04, DupStderr = 0x08 };
    Q_ENUM(Communication)

    KsProcess();
    explicit KsProcess(const QString& program);
    explicit KsProcess(const QStringList& arguments);
    ~KsProcess() override;

    QStringList arguments() const;
    void setArguments(const QStringList& arguments);
    int communication() const;
    void setCommunication(int communication);
    QString workingDirectory() const;
    void setWorkingDirectory(const QString& path);
    bool isRunning() const;
    bool normalExit() const;
    int exitStatus() const;

public slots:
    // The child inherits this process's environment; false when the program cannot be started.
    bool start();
    // env ("NAME=value" items) is the child's whole environment.
    bool start(const QStringList& env);
    // Starts, writes buffer to standard input and closes it; launchFinished follows once the
    // buffer has been written.
    bool launch(const QString& buffer);
    bool launch(const QString& buffer, const QStringList& env);
    QString readStdout();
    QString readStderr();
    bool canReadLineStdout();
    bool canReadLineStderr();
    // The next line without its line end.
    QString readLineStdout();
    QString readLineStderr();
    void tryTerminate();
    void kill();
    void writeToStdin(const QString& buffer);
    void closeStdin();

signals:
    void readyReadStdout();
    void readyReadStderr();
    void processExited();
    void wroteToStdin();
    void launchFinished();

private:
    bool run(const QStringList* env, const QString* buffer);
    QString readLine(int channel);

    struct Private;
    std::unique_ptr<Private> d;
};
