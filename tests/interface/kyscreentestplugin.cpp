// A plug-in of the first-screen test: a pane of one flat colour and, once the main window has
// painted, a report of where things are on the screen, with the viewport's own picture beside it.
#include "kylaidout.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyplugin.h"
#include "base/kybox3.h"
#include "base/kytclassfactory.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"
#include "fileio/kyimportmgr.h"
#include "base/kyundostack.h"
#include "content/kycontentbrowser.h"
#include "content/kyfileiconview.h"
#include "content/kyfolderlistbox.h"
#include "interface/kyactivitybar.h"
#include "interface/kyactivitybutton.h"
#include "interface/kyactivitytabbar.h"
#include "interface/kyhierarchyitem.h"
#include "properties/kyfloatproperty.h"
#include "interface/kyhierarchyview.h"
#include "interface/kymainwindow.h"
#include "interface/kydockarea.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"
#include "interface/kytimepane.h"
#include "opengl/ky3dviewport.h"
#include "opengl/ky3dviewportanchor.h"
#include "opengl/ky3dviewporttoolbar.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtGui/QMatrix4x4>
#include <QtGui/QOpenGLContext>
#include <QtGui/QPainter>
#include <QtGui/QStyleHints>
#include <QtGui/QWindow>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <functional>
#include <memory>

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
        const QPoint origin = onScreen(node->getWSPos());
        text += QStringLiteral("origin %1 %2 %3\n").arg(node->objectName()).arg(origin.x()).arg(origin.y());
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

// "tool <x> <y> <w> <h> <text width> <text>" for every shown button of the main window's toolbars
// and of the activity bar's row that shows its text: where it is and how wide its text is in
// its own font.
QString kyScreenToolButtons(KyMainWindow* window)
{
    QString text;
    const auto line = [&text](QWidget* button, const QString& shown) {
        const QPoint at = button->mapToGlobal(QPoint());
        text += QStringLiteral("tool %1 %2 %3 %4 %5 %6\n")
                    .arg(at.x())
                    .arg(at.y())
                    .arg(button->width())
                    .arg(button->height())
                    .arg(button->fontMetrics().horizontalAdvance(shown))
                    .arg(shown);
    };
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->isVisible() && button->defaultAction() && button->icon().isNull() && !button->text().isEmpty())
                line(button, button->text());
        }
    }
    for (KyActivityButton* button : window->findChildren<KyActivityButton*>()) {
        QAction* action = button->getAction();
        if (button->isVisible() && action && action->icon().isNull())
            line(button, action->iconText().remove(QStringLiteral("...")).trimmed());
    }
    return text;
}

// "tab:<label> x y w h" for every tab of the activity bar, placed as the bar places them.
QString kyScreenActivityTabs(KyMainWindow* window)
{
    KyActivityBar* bar = window->findChild<KyActivityBar*>();
    KyPaneMgr* panes = window->getPaneMgr();
    if (!bar || !bar->isVisible() || !panes)
        return QString();
    QStringList labels;
    for (int i = 0; i < panes->getNumLayouts(); ++i)
        labels << panes->getLayout(i)->label();
    const int extra = KyStyle::metric(KyStyle::ActivityTabLeft, bar) + KyStyle::metric(KyStyle::ActivityTabRight, bar)
        + 2 * KyStyle::metric(KyStyle::ActivityTabMargin, bar) - KyStyle::metric(KyStyle::ActivityTabOverlap, bar);
    KyActivityTabBar tabs;
    tabs.rebuild(labels, bar->fontMetrics(), extra);
    const int height = KyStyle::metric(KyStyle::ActivityTabHeight, bar);
    QString text;
    for (int i = 0; i < tabs.getNumTabs(); ++i) {
        const KyActivityTab* tab = tabs.getTab(i);
        text += kyScreenRect(("tab:" + tab->label.toUtf8()).constData(), bar, QRect(tab->x, 0, tab->width, height));
    }
    return text;
}

// The laid-out controls of a window that are shown smaller than their minimum size hint, each as
// "<class>:<object name or text> <w>x<h><<mw>x<mh>".
QStringList kyScreenUndersized(QWidget* window)
{
    QStringList found;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisible() || child->isWindow() || !kyLaidOut(child))
            continue;
        const QSize hint = child->minimumSizeHint();
        if (!hint.isValid() || (child->width() >= hint.width() && child->height() >= hint.height()))
            continue;
        QString name = child->objectName();
        if (const auto* button = qobject_cast<QAbstractButton*>(child); button && name.isEmpty())
            name = button->text();
        if (const auto* label = qobject_cast<QLabel*>(child); label && name.isEmpty())
            name = label->text().left(30);
        found << QStringLiteral("%1:%2 %3x%4<%5x%6")
                     .arg(QLatin1String(child->metaObject()->className()), name.simplified().replace(QLatin1Char(' '), QLatin1Char('_')))
                     .arg(child->width())
                     .arg(child->height())
                     .arg(hint.width())
                     .arg(hint.height());
    }
    return found;
}

// One line of the live report for a widget: "<kind>:<name> x y w h <text>", the name's and the
// text's blanks as '_'.
QString kyLiveLine(const char* kind, const QString& name, QWidget* widget, const QRect& local, const QString& text = {})
{
    const QPoint at = widget->mapToGlobal(local.topLeft());
    const auto word = [](QString t) { return t.isEmpty() ? QStringLiteral("-") : t.simplified().replace(QLatin1Char(' '), QLatin1Char('_')); };
    return QStringLiteral("%1:%2 %3 %4 %5 %6 %7\n")
        .arg(QLatin1String(kind), word(name))
        .arg(at.x())
        .arg(at.y())
        .arg(local.width())
        .arg(local.height())
        .arg(word(text));
}

// What a user could look at and click right now: the active modal dialog with its fields, lists,
// buttons and texts; an open menu's entries; the menu bar's titles; the library's folders and
// files; the scene's selection, undo step and the bones' rotations.
QString kyLiveReport(KyMainWindow* window)
{
    QString text;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        text += kyLiveLine("modal", modal->windowTitle(), modal, modal->rect());
        if (auto* files = qobject_cast<QFileDialog*>(modal))
            text += QStringLiteral("folder %1\n").arg(files->directory().absolutePath());
        for (QWidget* child : modal->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(child))
                text += kyLiveLine("field", edit->objectName(), edit, edit->rect(), edit->text());
            else if (auto* combo = qobject_cast<QComboBox*>(child))
                text += kyLiveLine("combo", combo->objectName(), combo, combo->rect(), combo->currentText());
            else if (auto* button = qobject_cast<QAbstractButton*>(child))
                text += kyLiveLine("button", button->objectName().isEmpty() ? button->text().remove(QLatin1Char('&')) : button->objectName(),
                                   button, button->rect(), button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
            else if (auto* tabs = qobject_cast<QTabBar*>(child)) {
                for (int i = 0; i < tabs->count(); ++i)
                    text += kyLiveLine("tab", tabs->tabText(i).remove(QLatin1Char('&')), tabs, tabs->tabRect(i));
            } else if (auto* label = qobject_cast<QLabel*>(child))
                text += kyLiveLine("label", label->objectName(), label, label->rect(), label->text());
            else if (auto* list = qobject_cast<QListWidget*>(child)) {
                for (int i = 0; i < list->count(); ++i)
                    text += kyLiveLine("listitem", list->item(i)->text(), list->viewport(), list->visualItemRect(list->item(i)));
            } else if (auto* tree = qobject_cast<QTreeWidget*>(child)) {
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    text += kyLiveLine("treeitem", (*it)->text(0), tree->viewport(), tree->visualItemRect(*it),
                                       (*it)->checkState(0) == Qt::Checked ? QStringLiteral("checked")
                                                                          : (*it)->checkState(0) == Qt::PartiallyChecked
                                                                                ? QStringLiteral("partly")
                                                                                : QStringLiteral("unchecked"));
            }
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (!menu || !menu->isVisible())
            continue;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible())
                text += kyLiveLine("menuitem", action->text().remove(QLatin1Char('&')), menu, menu->actionGeometry(action),
                                   action->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        }
    }
    QMenuBar* bar = window->getActionMgr();
    for (QAction* action : bar->actions())
        text += kyLiveLine("title", action->text().remove(QLatin1Char('&')), bar, bar->actionGeometry(action));
    for (KyFolderListBox* box : window->findChildren<KyFolderListBox*>()) {
        if (!box->isVisible())
            continue;
        for (int i = 0; i < box->count(); ++i) {
            QListWidgetItem* item = box->item(i);
            text += kyLiveLine("libfolder", item->text(), box->viewport(), box->visualItemRect(item), item->toolTip());
        }
    }
    for (KyFileIconView* view : window->findChildren<KyFileIconView*>()) {
        if (!view->isVisible())
            continue;
        text += kyLiveLine("fileview", view->getEmptyText(), view->viewport(), view->viewport()->rect());
        for (int i = 0; i < view->count(); ++i)
            text += kyLiveLine("libfile", view->item(i)->text(), view->viewport(), view->visualItemRect(view->item(i)));
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        // The posing pane's picture, which the plug-in of the posing tools draws.
        if (widget->isVisible() && widget->inherits("CBoneSelector"))
            text += kyLiveLine("selector", QString(), widget, widget->rect());
    }
    for (KyContentBrowser* browser : window->findChildren<KyContentBrowser*>()) {
        if (browser->isVisible())
            text += kyLiveLine("browser", QString(), browser, browser->rect());
    }
    for (QWidget* divider : window->findChildren<QWidget*>(QStringLiteral("FolderDivider"))) {
        if (divider->isVisible())
            text += kyLiveLine("divider", QString(), divider, divider->rect());
    }
    if (kyScene) {
        KyNode* primary = kyScene->getPrimarySelection();
        text += QStringLiteral("primary %1\n").arg(primary ? primary->objectName() : QStringLiteral("-"));
        QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
        while (nodes.hasNext()) {
            KyNode* node = nodes.next();
            if (node->inherits("KyBone"))
                text += QStringLiteral("rot %1 %2 %3 %4\n")
                            .arg(node->objectName())
                            .arg(node->getXRotControl()->getValue(), 0, 'f', 2)
                            .arg(node->getYRotControl()->getValue(), 0, 'f', 2)
                            .arg(node->getZRotControl()->getValue(), 0, 'f', 2);
        }
    }
    // The popup lists open now (a combo box's list, a completion), the widget with the keyboard,
    // how far apart two clicks may be to make a double click, and the active window.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() == Qt::Popup && !qobject_cast<QMenu*>(top))
            text += kyLiveLine("popup", QLatin1String(top->metaObject()->className()), top, top->rect());
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        const auto* edit = qobject_cast<QLineEdit*>(focus);
        text += kyLiveLine("focus", QLatin1String(focus->metaObject()->className()), focus, focus->rect(), edit ? edit->text() : QString());
    }
    text += QStringLiteral("doubleclick %1\n").arg(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The window that has the keyboard: "main" for the main window.
    QWidget* active = QApplication::activeWindow();
    text += QStringLiteral("active %1\n")
                .arg(active == window ? QStringLiteral("main")
                                      : active ? active->windowTitle().replace(QLatin1Char(' '), QLatin1Char('_')) : QStringLiteral("-"));
    if (kyUndoStack)
        text += QStringLiteral("undo %1\n").arg(kyUndoStack->getUndoCaption().simplified().replace(QLatin1Char(' '), QLatin1Char('_')));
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

    // Opens the dialog of each command in turn, as its menu entry does: an action's class name,
    // or "import:<path>" for the import of a file. Once a dialog has settled on the screen, its line
    // "dialog <command> <title>|<undersized controls>" goes to the temp folder's "dialogs.txt"
    // and the dialog is cancelled; a command that showed none writes "dialog <command> |none".
    // The file ends with "done".
    // From now on, the temp folder's "live.txt" holds the live report of a moment ago, written
    // whole every 300 ms and ended by "seq <n>".
    void watch()
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this]() {
            KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
            if (!window)
                return;
            QSaveFile file(kyApp->getTempPath() + QStringLiteral("/live.txt"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write((kyLiveReport(window) + QStringLiteral("seq %1\n").arg(++m_liveSeq)).toUtf8());
                file.commit();
            }
        });
        timer->start(300);
    }

    void walkDialogs(const QStringList& commands)
    {
        m_walk = commands;
        m_walked.clear();
        QTimer::singleShot(0, this, &KyScreenTestPane::walkNext);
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
        text += kyScreenToolButtons(window);
        text += kyScreenActivityTabs(window);
        const QString folder = kyApp->getTempPath();
        view->captureImage().save(folder + QStringLiteral("/view.png"));
        text += QStringLiteral("done\n");
        QFile file(folder + QStringLiteral("/screen.txt"));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    void walkNext()
    {
        // What is walked so far is in the file at every step, for a walk that gets stuck.
        QSaveFile file(kyApp->getTempPath() + QStringLiteral("/dialogs.txt"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write((m_walked + (m_walk.isEmpty() ? QStringLiteral("done\n") : QStringLiteral("next %1\n").arg(m_walk.value(0)))).toUtf8());
            file.commit();
        }
        if (m_walk.isEmpty())
            return;
        const QString command = m_walk.takeFirst();
        m_command = command;
        // Every dialog the command shows, one after the other, is looked at once it is on the
        // screen and two looks in a row found its place and its undersized controls alike, and
        // is then cancelled; the check runs from the dialog's own event loop, while the command
        // waits for it.
        auto seen = std::make_shared<QList<QPointer<QWidget>>>();
        auto previous = std::make_shared<QString>();
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [this, seen, previous]() {
            QWidget* dialog = QApplication::activeModalWidget();
            const QWindow* handle = dialog ? dialog->windowHandle() : nullptr;
            if (!dialog || !dialog->isVisible() || seen->contains(dialog) || !handle || !handle->isExposed()) {
                previous->clear();
                return;
            }
            const QString undersized = kyScreenUndersized(dialog).join(QLatin1Char(' '));
            const QRect at = dialog->geometry();
            const QString look = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                     .arg(quintptr(dialog))
                                     .arg(at.x())
                                     .arg(at.y())
                                     .arg(at.width())
                                     .arg(at.height())
                                     .arg(undersized);
            if (look != *previous) {
                *previous = look;
                return;
            }
            previous->clear();
            seen->append(dialog);
            m_walked += QStringLiteral("dialog %1 %2|%3\n").arg(m_command, dialog->windowTitle(), undersized);
            if (auto* modal = qobject_cast<QDialog*>(dialog))
                modal->reject();
            else
                dialog->close();
        });
        watch.start(50);
        if (command.startsWith(QLatin1String("import:"))) {
            kyApp->getImportMgr()->readFile(command.mid(7));
        } else if (KyAction* action = kyApp->getInterface()->getActionMgr()->findAction(command)) {
            action->trigger();
        }
        watch.stop();
        if (seen->isEmpty())
            m_walked += QStringLiteral("dialog %1 |none\n").arg(command);
        QTimer::singleShot(0, this, &KyScreenTestPane::walkNext);
    }

    bool m_scheduled = false;
    int m_liveSeq = 0;
    QStringList m_walk;
    QString m_walked;
    QString m_command;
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
