#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// One entry of a toolbar: a separator, an action named by its class or a custom action named by
// its unique name.
class KYCORE_EXPORT KyToolBarItem
{
public:
    enum Type { Separator = 0, Action = 1, CustomAction = 2 };

    KyToolBarItem(Type type, const QString& action = QString());

    Type type() const { return m_type; }
    QString getAction() const { return m_action; }

private:
    Type m_type;
    QString m_action;
};
