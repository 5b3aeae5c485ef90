// The routing test plug-in's class that takes the class name of a built-in class.
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"

#include <QtCore/QObject>

KyPlugin& kyTestPluginDefinition();

class KyScript : public QObject
{
    Q_OBJECT
};

namespace {

const KyTClassFactory<KyScript> kyTestRoute19(0x7E570100 + 19, kyTestPluginDefinition());

} // namespace

#include "kytestroutesamename.moc"
