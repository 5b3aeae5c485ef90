// The classes of the routing test plug-in: one derived from each base class that the application
// routes to a manager, and some that it must not route or find. The class that takes a built-in
// class's name has a source of its own, which sees no header that declares that class.
#include "actions/kyaction.h"
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"
#include "fileio/kyaudioimporter.h"
#include "fileio/kyexporter.h"
#include "fileio/kyimageexporter.h"
#include "fileio/kyimageimporter.h"
#include "fileio/kyimporter.h"
#include "fileio/kysavefilter.h"
#include "fileio/kyvideoexporter.h"
#include "interface/kypane.h"
#include "opengl/kyuserdrawstyle.h"
#include "opengl/kyview.h"
#include "opengl/kyviewtool.h"
#include "render/kyimageblend.h"
#include "render/kyimagelayer.h"
#include "render/kyimagemanip.h"
#include "render/kyrenderer.h"
#include "render/kytexturepicker.h"

KyPlugin& kyTestPluginDefinition();

class KyTestRouteImporter : public KyImporter
{
    Q_OBJECT
};
class KyTestRouteExporter : public KyExporter
{
    Q_OBJECT
};
class KyTestRouteImageImporter : public KyImageImporter
{
    Q_OBJECT
};
class KyTestRouteImageExporter : public KyImageExporter
{
    Q_OBJECT
};
class KyTestRouteImageLayer : public KyImageLayer
{
    Q_OBJECT
};
class KyTestRouteImageBlend : public KyImageBlend
{
    Q_OBJECT
};
class KyTestRouteImageManip : public KyImageManip
{
    Q_OBJECT
};
class KyTestRouteTexturePicker : public KyTexturePicker
{
    Q_OBJECT
};
class KyTestRouteVideoExporter : public KyVideoExporter
{
    Q_OBJECT
};
class KyTestRouteAudioImporter : public KyAudioImporter
{
    Q_OBJECT
};
class KyTestRouteSaveFilter : public KySaveFilter
{
    Q_OBJECT
};
class KyTestRouteRenderer : public KyRenderer
{
    Q_OBJECT
};
class KyTestRouteView : public KyView
{
    Q_OBJECT
};
class KyTestRouteViewTool : public KyViewTool
{
    Q_OBJECT

public:
    void draw(const KyDrawStyle&, Ky3DViewport*) const override {}
};
class KyTestRouteDrawStyle : public KyUserDrawStyle
{
    Q_OBJECT
};
class KyTestRoutePane : public KyPane
{
    Q_OBJECT
};
class KyTestRouteAction : public KyAction
{
    Q_OBJECT
};

// Matches no row: reached by name and identifier only. Scripts create it.
class KyTestRouteUnmatched : public QObject
{
    Q_OBJECT
public slots:
    QString hello() const { return QStringLiteral("hello from ") + objectName(); }
};

// Takes the identifier of a built-in class.
class KyTestRouteSameId : public QObject
{
    Q_OBJECT
};

// A class whose factory makes nothing.
class KyTestRouteNothing : public QObject
{
    Q_OBJECT
};

namespace {

// Routing needs only a factory's meta-object, so the classes routed by base are never made (their
// bases may have abstract operations): these factories make nothing.
template <typename T>
class KyTestRouteFactory : public KyClassFactory
{
public:
    explicit KyTestRouteFactory(unsigned int id)
        : KyClassFactory(&T::staticMetaObject, KyGUID::fromLegacyClassID(0x7E570100 + id))
    {
        kyTestPluginDefinition().addClassFactory(this);
    }
    QObject* createInstance() const override { return nullptr; }
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};

const KyTestRouteFactory<KyTestRouteImporter> kyTestRoute1(1);
const KyTestRouteFactory<KyTestRouteExporter> kyTestRoute2(2);
const KyTestRouteFactory<KyTestRouteImageImporter> kyTestRoute3(3);
const KyTestRouteFactory<KyTestRouteImageExporter> kyTestRoute4(4);
const KyTestRouteFactory<KyTestRouteImageLayer> kyTestRoute5(5);
const KyTestRouteFactory<KyTestRouteImageBlend> kyTestRoute6(6);
const KyTestRouteFactory<KyTestRouteImageManip> kyTestRoute7(7);
const KyTestRouteFactory<KyTestRouteTexturePicker> kyTestRoute8(8);
const KyTestRouteFactory<KyTestRouteVideoExporter> kyTestRoute9(9);
const KyTestRouteFactory<KyTestRouteAudioImporter> kyTestRoute10(10);
const KyTestRouteFactory<KyTestRouteSaveFilter> kyTestRoute11(11);
const KyTestRouteFactory<KyTestRouteRenderer> kyTestRoute12(12);
const KyTestRouteFactory<KyTestRouteView> kyTestRoute13(13);
const KyTestRouteFactory<KyTestRouteViewTool> kyTestRoute14(14);
const KyTestRouteFactory<KyTestRouteDrawStyle> kyTestRoute15(15);
const KyTestRouteFactory<KyTestRoutePane> kyTestRoute16(16);
const KyTestRouteFactory<KyTestRouteAction> kyTestRoute17(17);
const KyTClassFactory<KyTestRouteUnmatched> kyTestRoute18(0x7E570100 + 18, kyTestPluginDefinition());
// The built-in script class's legacy number.
const KyTClassFactory<KyTestRouteSameId> kyTestRouteSameIdFactory(128, kyTestPluginDefinition());
// Makes nothing, like every factory of this template.
const KyTestRouteFactory<KyTestRouteNothing> kyTestRouteNothingFactory(20);

} // namespace

#include "kytestrouteclasses.moc"
