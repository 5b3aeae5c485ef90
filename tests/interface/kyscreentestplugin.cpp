// A plug-in of the first-screen test: a pane of one flat colour and, once the main window has
// painted, a report of where things are on the screen, with the viewport's own picture beside it.
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyplugin.h"
#include "base/kybox3.h"
#include "base/kytclassfactory.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "interface/kyhierarchyitem.h"
#include "interface/kyhierarchyview.h"
#include "interface/kymainwindow.h"
#include "interface/kydockarea.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "interface/kytimepane.h"
#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportanchor.h"
#include "opengl/ky3dviewporttoolbar.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QMatrix4x4>
#include <QtGui/QOpenGLContext>
#include <QtGui/QPainter>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTreeWidgetItemIterator>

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

// "node <name> cx cy x y w h" for every scene node with a body: where the centre of its world box
// lands on the screen, and the screen rectangle its eight corners span, with the matrices the view
// draws with (its camera fills the aspect frame's film in the widget's rectangle); then
// "corners <name>" with those eight points, corner i at the box's maximum in x, y and z for the
// bits 1, 2 and 4 of i.
QString kyScreenNodes(Ky3DViewport* view)
{
    KyCamera* camera = view->getCamera();
    if (!kyScene || !camera || !view->makeCurrent())
        return QString();
    const QRect frame = view->getAspectFrameRect();
    const int W = view->width(), H = view->height();
    camera->setGL(frame.width(), frame.height(), QRect(-frame.left(), -frame.top(), W, H), 0, 1, false);
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
    float model[16], projection[16];
    int viewport[4];
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, model);
    gl->glGetFloatv(GL_PROJECTION_MATRIX, projection);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    view->doneCurrent();
    // GL's matrices are column-major, QMatrix4x4's constructor reads rows.
    const QMatrix4x4 all = QMatrix4x4(projection).transposed() * QMatrix4x4(model).transposed();
    const auto onScreen = [&](const KyVec3& p) {
        const QVector4D clip = all * QVector4D(p.x, p.y, p.z, 1.0f);
        const float x = viewport[0] + (clip.x() / clip.w() + 1.0f) / 2.0f * viewport[2];
        const float y = viewport[1] + (clip.y() / clip.w() + 1.0f) / 2.0f * viewport[3];
        return view->mapToGlobal(QPoint(int(x), H - 1 - int(y)));
    };
    QString text;
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext()) {
        KyNode* node = nodes.next();
        const KyBox3 box = node->getObject() ? node->getWSBoundingBox() : KyBox3();
        if (box.isEmpty())
            continue;
        const KyVec3 &lo = box.getMin(), &hi = box.getMax();
        QRect span;
        QString corners;
        for (int i = 0; i < 8; ++i) {
            const QPoint at = onScreen(KyVec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
            span = span.isNull() ? QRect(at, QSize(1, 1)) : span.united(QRect(at, QSize(1, 1)));
            corners += QStringLiteral(" %1 %2").arg(at.x()).arg(at.y());
        }
        const QPoint centre = onScreen(box.getCenter());
        text += QStringLiteral("node %1 %2 %3 %4 %5 %6 %7\n")
                    .arg(node->objectName())
                    .arg(centre.x())
                    .arg(centre.y())
                    .arg(span.x())
                    .arg(span.y())
                    .arg(span.width())
                    .arg(span.height());
        text += QStringLiteral("corners %1%2\n").arg(node->objectName(), corners);
    }
    return text;
}

} // namespace

namespace {

// "row:<label> x y w h" for every row of a shown scene hierarchy, the label's spaces as '_'.
QString kyScreenRows(QWidget* window)
{
    QString text;
    for (KyHierarchyView* view : window->findChildren<KyHierarchyView*>()) {
        if (!view->isVisible())
            continue;
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            auto* row = static_cast<KyHierarchyItem*>(*it);
            if (row->type() != KyHierarchyItem::RowType || !row->getNode())
                continue;
            const QString name = QStringLiteral("row:") + row->getNode()->getLabel().replace(QLatin1Char(' '), QLatin1Char('_'));
            text += kyScreenRect(name.toUtf8().constData(), view->viewport(), view->visualItemRect(row));
        }
    }
    return text;
}

// "field:<name> x y w h" for every shown entry field of a time pane.
QString kyScreenTimeFields(QWidget* window)
{
    QString text;
    for (KyTimePane* pane : window->findChildren<KyTimePane*>()) {
        for (QLineEdit* field : pane->findChildren<QLineEdit*>()) {
            if (field->isVisible())
                text += kyScreenRect(("field:" + field->objectName().toUtf8()).constData(), field, field->rect());
        }
    }
    return text;
}

// "pane:<class> x y w h" for every shown pane, and "place <class> <group> <where> <location>" for
// every pane in a group: the group's index, "docked", "autohide" or "floating", and the edge.
QString kyScreenPanes(KyMainWindow* window)
{
    KyPaneMgr* panes = window->getPaneMgr();
    QString text;
    for (KyPane* pane : panes->paneListIterator()) {
        const QString cls = QLatin1String(pane->metaObject()->className());
        if (pane->isVisible())
            text += kyScreenRect(("pane:" + cls.toUtf8()).constData(), pane, pane->rect());
        KyPaneGroup* group = pane->getPaneGroup();
        if (!group)
            continue;
        const bool docked = group->isDocked() && group->getArea();
        text += QStringLiteral("place %1 %2 %3 %4\n")
                    .arg(cls)
                    .arg(panes->paneGroupListIterator().indexOf(group))
                    .arg(QLatin1String(group->isAutoHideOn() ? "autohide" : docked ? "docked" : "floating"))
                    .arg(docked ? group->getArea()->getLocation() : -1);
    }
    return text;
}

} // namespace

class KyScreenTestPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyScreenTestPane() : KyPane(QStringLiteral("Magenta")) {}
    QSize minimumSizeHint() const override { return QSize(200, 150); }

public slots:
    // The report without the pane on the screen, for a script that shows the window as it is.
    void scheduleReport()
    {
        m_scheduled = true;
        QTimer::singleShot(1500, this, &KyScreenTestPane::report);
    }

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
        text += kyScreenRect("anchor", view->getAnchor(), view->getAnchor()->rect());
        QWidget* viewBar = view->getAnchor()->getViewportBar();
        QWidget* navBar = view->getAnchor()->getNavigationBar();
        text += kyScreenRect("viewbar", viewBar, viewBar->rect());
        text += kyScreenRect("navbar", navBar, navBar->rect());
        text += kyScreenNodes(view);
        text += kyScreenRows(window);
        text += kyScreenTimeFields(window);
        text += kyScreenPanes(window);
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
