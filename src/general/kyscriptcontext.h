#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

// The object a script runs against: its properties, slots and children are reached by name from
// the script's code, so a subclass hands a script the values it works on.
class KYCORE_EXPORT KyScriptContext : public QObject
{
    Q_OBJECT
public:
    explicit KyScriptContext(QObject* parent = nullptr);
    ~KyScriptContext() override;

public slots:
    // Keeps an object alive until the core library unloads.
    void makePersistent(QObject* object);
    // The message of an error code; a negative number from a script is taken as the unsigned code.
    QString getErrorMessage(int code) const;
};
