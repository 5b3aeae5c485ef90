#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtQml/QJSValue>

class QJSEngine;

// Makes the scripts' widgets, dialogs, layouts, list items and sliders creatable with `new`, each
// under its class name and most under a short name without "Ky" (new Label(w) is new KyLabel(w)),
// and gives the static objects MessageBox, FileDialog, ColorDialog and Geometry. A widget is made
// inside the widget wrapper given first, a layout on a widget or inside a layout, a list item in a
// list view or under an item; arguments that do not fit give no object, which makes the `new` a
// TypeError naming the class. What is made is the script's, as every wrapper is; a list item is
// its list view's.
class KYCORE_EXPORT KSInterfaceFactory : public QObject
{
    Q_OBJECT
public:
    // Installs the constructors and static objects in the engine's global object; the factory
    // belongs to parent and must not outlive the engine.
    KSInterfaceFactory(QJSEngine* engine, QObject* parent);
    ~KSInterfaceFactory() override;

    // Called by the installed constructors with the name they were registered under.
    Q_INVOKABLE QJSValue create(const QString& className, const QJSValue& arguments);

private:
    QJSEngine* m_engine;
};
