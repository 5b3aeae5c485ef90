#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QPointer>

class KyPane;
class QObject;

// The pane an option action works on: the remembered one while it lives, else the main window's
// pane of that class, remembered from then on. Without one it warns, naming the pane class, the
// action's class and the step ("init" or "executeAction").
KYCORE_EXPORT KyPane* kyFindPane(QPointer<KyPane>& remembered, const char* paneClass, const QObject* action,
                                 const char* step);
