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
};
