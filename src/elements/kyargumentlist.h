#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtQml/QJSValue>

// The arguments of a script call as one object: what class factories make objects from, and what
// scripts hand on.
class KYCORE_EXPORT KyArgumentList : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KyArgumentList();
    explicit KyArgumentList(const QJSValueList& args);
    // Copies take the object name too; the copy has no parent.
    KyArgumentList(const KyArgumentList& other);
    KyArgumentList& operator=(const KyArgumentList& other);
    ~KyArgumentList() override;

    const QJSValueList& getArgs() const;

private:
    QJSValueList m_args;
};
