#include "interface/kyhelpmgr.h"

KyHelpMgr::KyHelpMgr()
{
    setObjectName(QStringLiteral("HelpMgr"));
}

KyHelpMgr::~KyHelpMgr() = default;
