#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

class QJSEngine;

// The interpreter every script of the application runs in, holding the global objects through
// which scripts reach the application: App, Scene, OpenGL and, with an interface, MainWindow.
// Only the application object makes it (global kyScriptEngine).
class KYCORE_EXPORT KyScriptEngine : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    ~KyScriptEngine() override;

    QJSEngine* getInterpreter() const;

    // Makes object a global of the scripts under its object name; the engine never deletes it.
    void addObject(QObject* object);

private:
    KyScriptEngine();

    struct Private;
    std::unique_ptr<Private> d;
};

KYCORE_EXPORT extern KyScriptEngine* kyScriptEngine;
