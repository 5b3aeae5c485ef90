#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QJSEngine;

// The interpreters every script of the application runs in. The project interpreter holds the
// global objects through which scripts reach the application: App, Scene, UndoStack, OpenGL and,
// with an interface, MainWindow. A script that runs while the project interpreter is busy (a
// script running a script) gets a transient interpreter of its own, made for that run. Every
// interpreter the engine prepares knows the registered classes as constructors, the built-ins
// and the static object Geometry. Only the application object makes it (global kyScriptEngine).
class KYCORE_EXPORT KyScriptEngine : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    // A pooled record of code that a function call lends for its run; its object name is
    // "ExecScript%1".
    class ProjectScript : public QObject
    {
    public:
        QString code;
    };

    ~KyScriptEngine() override;

    // The project interpreter.
    QJSEngine* getInterpreter() const;

    // Makes object a global of the project interpreter under its object name; the engine never
    // deletes it. Transient interpreters made later know it too.
    void addObject(QObject* object);

    // Accessors of a log text kept for callers; nothing of the engine writes it.
    void setLogging(bool logging);
    bool logging() const;
    void clearLog();
    QString getLog() const;

    // The interpreter to run code in: the project's unless it is running, else a transient one.
    // Each one taken is handed back once.
    QJSEngine* getExecuteInterpreter();
    // The project interpreter forgets what the run added to its global object and stays; a
    // transient one is destroyed.
    void freeExecuteInterpreter(QJSEngine* interpreter);
    bool isRunning() const;
    // The interpreter of the innermost run under way (the last one lent and not handed back), or
    // null between runs.
    QJSEngine* getRunningInterpreter() const;
    // A project script from the pool, and back; one not lent from the pool is ignored.
    ProjectScript* getExecuteScript();
    void freeExecuteScript(ProjectScript* script);
    // A fresh interpreter prepared as the project's, with App, MainWindow, Scene and UndoStack.
    QJSEngine* getTransientInterpreter();
    // Installs the built-ins, the file, folder, archive and process classes, the XML nodes, the
    // interface's constructors and static objects (Geometry among them), then the constructors of
    // the registered classes.
    void addFactories(QJSEngine* interpreter);

    // Reports a script error as the warning "message on line N".
    void handleError(const QString& message, const QString& scriptName, int lineNumber);

signals:
    void logChanged();

private:
    KyScriptEngine();

    void installObject(QJSEngine* interpreter, QObject* object);

    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyScriptEngine* kyScriptEngine;
