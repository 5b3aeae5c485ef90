#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>

class KyClassFactory;

// Makes and keeps the actions of the interface, one action of each registered action class.
class KYCORE_EXPORT KyActionMgr : public QObject
{
    Q_OBJECT
public:
    explicit KyActionMgr(QObject* parent = nullptr);
    ~KyActionMgr() override;

    // The action classes, in the order they were handed over; the list exists from library load,
    // so factories can be routed here before any manager object is made.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();
};
