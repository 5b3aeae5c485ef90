// A plug-in of the first-screen test: a pane of one flat colour and, once the main window has
// painted, a report of where things are on the screen, with the viewport's own picture beside it.
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QMenuBar>

namespace {

class KyScreenTestPlugin : public KyPlugin
{
public:
    KyScreenTestPlugin() : KyPlugin(QStringLiteral("Screen Test"), QString(), QString(), 0)
    {
        setVersion(0x01000000);
        setDescription(QStringLiteral("Screen Test Plugin"));
    }
};

KyPlugin& kyScreenTestPlugin()
{
    static KyScreenTestPlugin plugin;
    return plugin;
}

QString kyScreenRect(const char* name, QWidget* widget, const QRect& local)
{
    const QPoint at = widget->mapToGlobal(local.topLeft());
    return QStringLiteral("%1 %2 %3 %4 %5\n").arg(QLatin1String(name)).arg(at.x()).arg(at.y()).arg(local.width()).arg(local.height());
}

} // namespace

class KyScreenTestPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyScreenTestPane() : KyPane(QStringLiteral("Magenta")) {}
    QSize minimumSizeHint() const override { return QSize(200, 150); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(255, 0, 255));
        if (!m_scheduled) {
            m_scheduled = true;
            // Time for the rest of the window to paint too.
            QTimer::singleShot(1500, this, &KyScreenTestPane::report);
        }
    }

private:
    void report()
    {
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        if (!window)
            return;
        QMenuBar* bar = window->getActionMgr();
        QString text;
        for (QAction* action : bar->actions()) {
            if (action->text() == QLatin1String("&File"))
                text += kyScreenRect("file", bar, bar->actionGeometry(action));
            if (action->text() == QLatin1String("&Help"))
                text += kyScreenRect("help", bar, bar->actionGeometry(action));
        }
        text += kyScreenRect("bar", bar, bar->rect());
        text += kyScreenRect("pane", this, rect());
        Ky3DViewport* view = window->getViewportMgr()->getViewport(0)->get3DViewport();
        text += kyScreenRect("view", view, view->rect());
        const QString folder = kyApp->getTempPath();
        view->captureImage().save(folder + QStringLiteral("/view.png"));
        text += QStringLiteral("done\n");
        QFile file(folder + QStringLiteral("/screen.txt"));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    bool m_scheduled = false;
};

namespace {

const KyTClassFactory<KyScreenTestPane> kyScreenTestPaneFactory(0x7E574201, kyScreenTestPlugin());

} // namespace

extern "C" __attribute__((visibility("default"))) int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

extern "C" __attribute__((visibility("default"))) KyPlugin* getPluginDefinition()
{
    return &kyScreenTestPlugin();
}

#include "kyscreentestplugin.moc"
