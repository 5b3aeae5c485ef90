#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

class KyClassFactory;

// Makes and keeps the panes of the main window, one pane of each registered pane class.
class KYCORE_EXPORT KyPaneMgr : public QObject
{
    Q_OBJECT
public:
    explicit KyPaneMgr(QObject* parent = nullptr);
    ~KyPaneMgr() override;

    // The pane classes in registration order, one per class name; the list exists from library
    // load, so factories can be routed here before any manager object is made.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();
};
