#pragma once

#include "base/kycoreexport.h"

#include <QtGui/QAction>

// Base of the actions of menus and toolbars. The action manager receives every factory whose class
// derives from it.
class KYCORE_EXPORT KyAction : public QAction
{
    Q_OBJECT
public:
    explicit KyAction(QObject* parent = nullptr);
    ~KyAction() override;
};
