#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSValue>

class QJSEngine;
class QWidget;

// Makes every class of the core factory list creatable by scripts under its class name, in list
// order, so the first factory of a name is the one a script reaches. A script's `new Name(...)`
// calls the factory with the script's arguments, or without any when none were passed; the object
// becomes a child of the application object, and a null result creates nothing.
class KYCORE_EXPORT KyScriptObjectFactory : public QObject
{
    Q_OBJECT
public:
    // Installs the constructors in the engine's global object; the factory object belongs to
    // parent and must not outlive the engine.
    KyScriptObjectFactory(QJSEngine* engine, QObject* parent);
    ~KyScriptObjectFactory() override;

    // Called by the installed constructors with the index of the class's factory.
    Q_INVOKABLE QJSValue create(int index, const QJSValue& arguments);

private:
    QJSEngine* m_engine;
    // Widgets cannot be children of the application object; the factory deletes those it made.
    QList<QPointer<QWidget>> m_widgets;
};
