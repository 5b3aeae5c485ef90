// The library's only two exported functions.
#include "kybxapp.h"

KYBX_EXPORT IKyBxApp* CreateIKyBxApp()
{
    return KyBxApp::create();
}

KYBX_EXPORT int GetWrapperVersion()
{
    return 102;
}
