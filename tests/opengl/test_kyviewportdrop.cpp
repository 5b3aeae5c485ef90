// Content dragged onto a 3D view on a virtual X server of the case's own (the drop menu opens at
// the pointer and watches it, and the Alt key is the keyboard's): what the view takes and the
// prompt it shows, the target it highlights, the menu of choices, the Alt placement and its
// marker as the view draws it, the options a drop hands to the content manager, payloads of other
// programs, and a real drag from another program, dropped with xdotool.
#include "kyviewtooltest.h"

#include "../content/kycontenttestimporter.h"
#include "../interface/kyxdotool.h"

#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kydragregistry.h"
#include "base/kymessageservice.h"
#include "base/kytarray.h"
#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentlistdrag.h"
#include "content/kycontentlocation.h"
#include "content/kycontentmgr.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanedrag.h"
#include "interface/kypanegroup.h"
#include "interface/kypanemgr.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kycontentdragcontextmenu.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace KyViewToolTest;

namespace {

const QString kyPromptHead = QStringLiteral("Content Drag-and-Drop\\");
const QString kyPromptAlt = QStringLiteral("Hold ALT to place content at a specific location.\n");
const QString kyPromptHover = QStringLiteral("Hover while dragging to see extra options.");

std::unique_ptr<QMimeData> kyUris(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

std::unique_ptr<QMimeData> kyPayload(const QString& type, const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(type, bytes);
    return data;
}

std::unique_ptr<QMimeData> kyContentFileData(const KyContentFile* file)
{
    return kyPayload(KyContentFileDrag::mimeType(), KyContentFileDrag::encodeContentFile(file));
}

std::unique_ptr<QMimeData> kyLocations(const QList<KyContentLocation>& list)
{
    KyTArray<KyContentLocation> locations;
    for (const KyContentLocation& location : list)
        locations.append(location);
    return kyPayload(KyContentListDrag::mimeType(), KyContentListDrag::encodeContentList(locations));
}

// A content file the caller keeps; the content files count their references.
struct KyHeldFile
{
    explicit KyHeldFile(const QString& path) : file(new KyContentFile(0, path, nullptr)) { file->ref(); }
    ~KyHeldFile() { file->unref(); }
    KyContentFile* file;
};

// The drag events that reach this program's windows: those that come in or move, those that
// leave, and the drops.
class KyDragSeen : public QObject
{
public:
    KyDragSeen() { QCoreApplication::instance()->installEventFilter(this); }
    int moves = 0;
    int leaves = 0;
    int drops = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType()) {
            moves += event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove;
            leaves += event->type() == QEvent::DragLeave;
            drops += event->type() == QEvent::Drop;
        }
        return false;
    }
};

// A real drag that comes over the point, leaves for the point beside and comes back (three times),
// moving about the point each time, and lets go there.
bool kyDragInAndOut(QPoint from, QPoint to, QPoint beside)
{
    KyDragSeen seen;
    const auto xdotool = [](QPoint at) {
        return kyXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
    };
    // Each step waits until this program has had the drag's event for it, so that the other
    // program's next position is not folded into this one.
    const auto into = [&](QPoint at) {
        const int before = seen.moves;
        return xdotool(at) && KyAppTest::waitFor([&]() { return seen.moves > before; }, 10000);
    };
    const auto out = [&](QPoint at) {
        const int before = seen.leaves;
        return xdotool(at) && KyAppTest::waitFor([&]() { return seen.leaves > before; }, 10000);
    };
    if (!xdotool(from) || !kyXdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    // The other program's drag runs once it has taken the press: until then a move reaches it
    // alone, so the first one is made again, a pixel on, until the drag comes in.
    bool in = false;
    for (int tries = 0; tries < 20 && !in; ++tries) {
        const int before = seen.moves;
        in = xdotool(to + QPoint(-12 + tries % 2, -8)) && KyAppTest::waitFor([&]() { return seen.moves > before; }, 500);
    }
    bool ok = in;
    for (int round = 0; round < 3 && ok; ++round) {
        for (int i = round == 0 ? 1 : 0; i < 3 && ok; ++i)
            ok = into(to + QPoint((i - 1) * 12, (i - 1) * 8));
        if (round < 2 && ok)
            ok = out(beside);
    }
    ok = ok && into(to);
    // Let go: the drop, or the drag's leaving where it was refused, ends it here.
    const int ended = seen.drops + seen.leaves;
    ok = kyXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && ok;
    return KyAppTest::waitFor([&]() { return seen.drops + seen.leaves > ended; }, 10000) && ok;
}

// The times a drag came into a widget, and the drag moves that reached the program's windows.
class KyDragCount : public QObject
{
public:
    explicit KyDragCount(QWidget* widget) : m_widget(widget) { QCoreApplication::instance()->installEventFilter(this); }
    int entries = 0;
    int moves = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        entries += event->type() == QEvent::DragEnter && watched == m_widget;
        moves += event->type() == QEvent::DragMove && watched->isWindowType();
        return false;
    }

private:
    QWidget* m_widget;
};


// The drag's events as the toolkit hands them to the view: an entry, which makes the view the
// drag's target when it takes it, then the move. The real pointer is put on the point first, since
// the drop menu opens where the pointer is and closes when it leaves.
bool kyDragMove(Ky3DViewport* view, QPoint at, const QMimeData* data)
{
    QCursor::setPos(view->mapToGlobal(at));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data, Qt::MouseButtons(Qt::LeftButton), Qt::KeyboardModifiers());
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at, actions, data, Qt::MouseButtons(Qt::LeftButton), Qt::KeyboardModifiers());
    QApplication::sendEvent(view, &move);
    return enter.isAccepted() && move.isAccepted();
}

bool kyDrop(Ky3DViewport* view, QPoint at, const QMimeData* data)
{
    QDropEvent event(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::MouseButtons(Qt::LeftButton),
                     Qt::KeyboardModifiers());
    QApplication::sendEvent(view, &event);
    return event.isAccepted();
}

void kyDragLeave(Ky3DViewport* view)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(view, &event);
}

QString kyPrompt()
{
    return kyApp->getInterface()->statusBar()->currentMessage();
}

KyContentDragContextMenu* kyOpenDropMenu()
{
    auto* menu = qobject_cast<KyContentDragContextMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu : nullptr;
}

// Watches for the drop menu: notes its entries ("-" for a separator), where it opened and after
// how long, then chooses the entry of that text with the keyboard, or else moves the pointer off
// it.
struct KyDropMenuWatch
{
    QStringList entries;
    QPoint at{-1, -1};
    qint64 after = -1;
    int shown = 0;
    QString choose;
    QTimer poll;
    QElapsedTimer clock;

    explicit KyDropMenuWatch(const QString& entry = QString()) : choose(entry)
    {
        clock.start();
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this]() {
            KyContentDragContextMenu* menu = kyOpenDropMenu();
            if (menu && shown > 0 && clock.elapsed() > after + 2000) {
                // Whatever went wrong, the menu's own loop must not hold the test.
                ADD_FAILURE() << "the drop menu stayed open";
                menu->hide();
            }
            if (!menu || shown > 0)
                return;
            ++shown;
            after = clock.elapsed();
            at = menu->pos();
            for (QAction* action : menu->actions())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (choose.isEmpty()) {
                // The pointer moves off the menu, which then closes by itself.
                QCursor::setPos(menu->frameGeometry().topLeft() - QPoint(150, 150));
                return;
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == choose) {
                    menu->setActiveAction(action);
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &press);
                    return;
                }
            }
            ADD_FAILURE() << "no entry " << choose.toStdString();
            menu->hide();
        });
        poll.start();
    }
    // True once the menu opened and closed again.
    bool waitDone(int ms = 4000)
    {
        return KyAppTest::waitFor([this]() { return shown > 0 && !kyOpenDropMenu(); }, ms);
    }
};

// The Alt key of the X server held down while it lives.
struct KyAltHeld
{
    KyAltHeld() { EXPECT_TRUE(kyXdotool({QStringLiteral("keydown"), QStringLiteral("alt")})); }
    ~KyAltHeld() { kyXdotool({QStringLiteral("keyup"), QStringLiteral("alt")}); }
};

// Keeps the pointer's own events from the view, as a drag in progress does: the tests move the
// real pointer to where the drop menu is to open.
class KyPointerSwallow : public QObject
{
public:
    explicit KyPointerSwallow(QWidget* view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            return true;
        default:
            return false;
        }
    }
};

// Runs body on a view of a core with an interface, on a server of the case's own, with the test
// importer of ".obj" files registered and its notes cleared.
void kyRunDrop(const std::function<void(KyViewParts&)>& body, QSize size = QSize(400, 300))
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    run([&](KyViewParts& p) {
        KyContentTestImporter::registerOnce();
        KyContentTestImporter::files().clear();
        KyContentTestImporter::seen().clear();
        ASSERT_NE(kyApp->getInterface(), nullptr);
        p.host->raise();
        // A drag takes the pointer: the view sees none of its moves meanwhile.
        KyPointerSwallow swallow(p.view);
        body(p);
    }, 500.0f, size);
}

// Three figures about the origin, each larger than the one before and following it: a body, a
// shirt and a coat.
struct KyLayers
{
    KyFigure body = addFigure(QStringLiteral("Body"), 0, 15, Qt::red);
    KyFigure shirt = addFigure(QStringLiteral("Shirt"), 0, 22, Qt::green);
    KyFigure coat = addFigure(QStringLiteral("Coat"), 0, 29, Qt::blue);

    KyLayers()
    {
        shirt.skeleton->setFollowTarget(body.skeleton);
        coat.skeleton->setFollowTarget(shirt.skeleton);
    }
};

bool kyRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 130 && qBlue(p) < 130;
}
bool kyYellow(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 130;
}
bool kyWhite(QRgb p)
{
    return qRed(p) > 220 && qGreen(p) > 220 && qBlue(p) > 220;
}

} // namespace

TEST(KyViewportDrop, WhatTheViewTakesAndThePromptItShows)
{
    kyRunDrop([](KyViewParts& p) {
        const QPoint at(40, 40);
        KyHeldFile obj(QStringLiteral("/content/props/ball.obj"));
        KyHeldFile native(QStringLiteral("/content/scenes/room.kav"));
        KyHeldFile pathless{QString()};
        KyHeldFile text(QStringLiteral("/content/notes.txt"));
        KyPane* pane = kyApp->getInterface()->getPaneMgr()->paneListIterator().value(0);
        ASSERT_NE(pane, nullptr);
        const auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromLatin1(path)); };
        // Another run's token before the handle of a file this run knows.
        QByteArray foreign = "1-123456789abcdef:";
        char handle[4];
        qToLittleEndian(KyDragRegistry::handleFor(obj.file), handle);
        foreign += QByteArray(handle, 4);

        const struct
        {
            const char* what;
            std::unique_ptr<QMimeData> data;
            bool accepted;
            QString prompt;
        } cases[] = {
            {"a native scene", kyUris({local("/tmp/a.kav")}), true, kyPromptHead},
            {"a script", kyUris({local("/tmp/run.ks")}), true, kyPromptHead},
            {"an importable file", kyUris({local("/tmp/b.obj")}), true, kyPromptHead + kyPromptAlt},
            {"a file no importer reads", kyUris({local("/tmp/c.txt")}), false, QString()},
            {"one readable file among others", kyUris({local("/tmp/c.txt"), local("/tmp/d.obj")}), true, kyPromptHead + kyPromptAlt},
            // Any file that is not native asks for an import, and with it for a place.
            {"a native file with an unreadable one", kyUris({local("/tmp/a.kav"), local("/tmp/c.txt")}), true,
             kyPromptHead + kyPromptAlt},
            {"a remote address", kyUris({QUrl(QStringLiteral("http://example.com/e.obj"))}), false, QString()},
            {"an empty list", kyUris({}), false, QString()},
            {"a content file to import", kyContentFileData(obj.file), true, kyPromptHead + kyPromptAlt + kyPromptHover},
            {"a native content file", kyContentFileData(native.file), true, kyPromptHead},
            {"a content file without a path", kyContentFileData(pathless.file), false, QString()},
            {"a content file no importer reads", kyContentFileData(text.file), false, QString()},
            {"another program's content file", kyPayload(KyContentFileDrag::mimeType(), foreign), false, QString()},
            {"locations to import",
             kyLocations({KyContentLocation(-1, 1, QStringLiteral("f.obj"), QStringLiteral("/content")),
                          KyContentLocation(-1, 1, QStringLiteral("g.kav"), QStringLiteral("/content"))}),
             true, kyPromptHead + kyPromptAlt + kyPromptHover},
            {"native locations", kyLocations({KyContentLocation(3, 0, QStringLiteral("/content/h.ksb"), QString())}), true,
             kyPromptHead},
            {"locations no importer reads", kyLocations({KyContentLocation(-1, 1, QStringLiteral("i.txt"), QStringLiteral("/c"))}),
             false, QString()},
            {"no locations", kyLocations({}), false, QString()},
            {"a pane of this run", kyPayload(KyPaneDrag::mimeType(), KyPaneDrag::encodePane(pane)), true, QString()},
            {"another program's pane", kyPayload(KyPaneDrag::mimeType(), "1-123456789abcdef:0"), false, QString()},
            {"plain text", kyPayload(QStringLiteral("text/plain"), "b.obj"), false, QString()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            kyApp->getInterface()->removePrompt();
            EXPECT_EQ(kyDragMove(p.view, at, c.data.get()), c.accepted);
            EXPECT_EQ(kyPrompt().toStdString(), c.prompt.toStdString());
            kyDragLeave(p.view);
            EXPECT_EQ(kyPrompt(), QString());
        }

        // Neither a native file nor a list of files offers the menu, however long the drag rests.
        for (const auto& data : {kyUris({local("/tmp/a.kav")}), kyUris({local("/tmp/b.obj")}), kyContentFileData(native.file)}) {
            KyDropMenuWatch watch;
            ASSERT_TRUE(kyDragMove(p.view, at, data.get()));
            KyAppTest::waitFor([]() { return false; }, 1000);
            EXPECT_EQ(watch.shown, 0);
            kyDragLeave(p.view);
        }
        EXPECT_TRUE(KyContentTestImporter::files().isEmpty());
    });
}

TEST(KyViewportDrop, TheNodeUnderTheDragIsTheTargetAndRestingOpensItsMenu)
{
    kyRunDrop([](KyViewParts& p) {
        const KyLayers layers;
        const KyFigure &body = layers.body, &shirt = layers.shirt, &coat = layers.coat;
        ASSERT_EQ(coat.hip->getFollowBone(), shirt.hip);
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(-140, 0, 0), 25, Qt::cyan);
        p.view->repaint();
        const QPoint onHip = pointOn(p.view, coat.hip), onProp = pointOn(p.view, prop);
        ASSERT_NE(onHip, QPoint(-1, -1));
        ASSERT_NE(onProp, QPoint(-1, -1));
        KyHeldFile obj(QStringLiteral("/content/props/hat.obj"));
        const std::unique_ptr<QMimeData> data = kyContentFileData(obj.file);

        // Moves keep the menu shut; it opens once the drag rests 750 ms, 10 pixels up and left of
        // the pointer, for the hovered bone of a figure that follows another.
        {
            {
                KyDropMenuWatch early;
                ASSERT_TRUE(kyDragMove(p.view, onProp, data.get()));
                EXPECT_EQ(kyScene->getHighlightNode(), prop);
                KyAppTest::waitFor([]() { return false; }, 400);
                // A loaded machine can stretch this short rest past the menu's 750 ms, and the menu
                // then rightly opens for the prop (the watch closes it): never any sooner.
                if (early.shown > 0) {
                    EXPECT_GE(early.after, 740) << "the menu opened before the drag had rested";
                    ASSERT_TRUE(early.waitDone(3000));
                }
            }
            KyDropMenuWatch watch;
            ASSERT_TRUE(kyDragMove(p.view, onHip, data.get()));
            EXPECT_EQ(kyScene->getHighlightNode(), coat.hip);
            ASSERT_TRUE(watch.waitDone(3000)) << "the menu did not open, or did not close when the pointer left";
            EXPECT_GE(watch.after, 740);
            EXPECT_EQ(watch.at, p.view->mapToGlobal(onHip) - QPoint(10, 10));
            const QStringList expected = {QStringLiteral("Default Load"),
                                          QStringLiteral("-"),
                                          QStringLiteral("Fit to Coat"),
                                          QStringLiteral("Fit to Shirt"),
                                          QStringLiteral("-"),
                                          QStringLiteral("Parent to Coat"),
                                          QStringLiteral("Parent to Coat : Hip"),
                                          QStringLiteral("Parent to Shirt"),
                                          QStringLiteral("Parent to Shirt : Hip"),
                                          QStringLiteral("-"),
                                          QStringLiteral("Apply to Coat"),
                                          QStringLiteral("Apply to Shirt")};
            EXPECT_EQ(watch.entries.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
        }
        // A node outside any figure: only its own parent and apply entries.
        {
            KyDropMenuWatch watch;
            ASSERT_TRUE(kyDragMove(p.view, onProp, data.get()));
            ASSERT_TRUE(watch.waitDone(3000));
            EXPECT_EQ(watch.entries.join(QLatin1Char('|')).toStdString(),
                      "Default Load|-|-|Parent to Prop|-|Apply to Prop");
        }
        // The pointer that left the menu chose nothing.
        ASSERT_TRUE(kyDrop(p.view, onHip, data.get()));
        ASSERT_EQ(KyContentTestImporter::seen().size(), 1);
        EXPECT_EQ(KyContentTestImporter::seen().at(0).mode, 0);
        kyDragLeave(p.view);
    });
}

TEST(KyViewportDrop, AMenuChoicePinsTheTargetUntilAltPlacementEndsIt)
{
    kyRunDrop([](KyViewParts& p) {
        const KyFigure body = addFigure(QStringLiteral("Body"), 0, 15, Qt::red);
        const KyFigure shirt = addFigure(QStringLiteral("Shirt"), 0, 22, Qt::green);
        shirt.skeleton->setFollowTarget(body.skeleton);
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(-140, 0, 0), 25, Qt::cyan);
        p.view->repaint();
        const QPoint onHip = pointOn(p.view, shirt.hip), onProp = pointOn(p.view, prop);
        KyHeldFile obj(QStringLiteral("/content/props/hat.obj"));
        const std::unique_ptr<QMimeData> data = kyContentFileData(obj.file);
        {
            KyDropMenuWatch watch(QStringLiteral("Parent to Shirt : Hip"));
            ASSERT_TRUE(kyDragMove(p.view, onHip, data.get()));
            EXPECT_EQ(kyScene->getHighlightNode(), shirt.hip);
            ASSERT_TRUE(watch.waitDone());
        }
        // Over another node the choice holds: the other node is not highlighted.
        ASSERT_TRUE(kyDragMove(p.view, onProp, data.get()));
        EXPECT_NE(kyScene->getHighlightNode(), prop);
        ASSERT_TRUE(kyDrop(p.view, onProp, data.get()));
        ASSERT_EQ(KyContentTestImporter::seen().size(), 1);
        EXPECT_EQ(KyContentTestImporter::seen().at(0).mode, 2);
        EXPECT_EQ(KyContentTestImporter::seen().at(0).target, shirt.hip);

        // Alt and its release retarget.
        {
            KyDropMenuWatch watch(QStringLiteral("Parent to Shirt : Hip"));
            ASSERT_TRUE(kyDragMove(p.view, onHip, data.get()));
            ASSERT_TRUE(watch.waitDone());
        }
        {
            KyAltHeld alt;
            ASSERT_TRUE(kyDragMove(p.view, onHip + QPoint(0, 5), data.get()));
            EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
        }
        ASSERT_TRUE(kyDragMove(p.view, onProp, data.get()));
        EXPECT_EQ(kyScene->getHighlightNode(), prop);
        ASSERT_TRUE(kyDrop(p.view, onProp, data.get()));
        ASSERT_EQ(KyContentTestImporter::seen().size(), 2);
        EXPECT_EQ(KyContentTestImporter::seen().at(1).mode, 0);
        EXPECT_EQ(KyContentTestImporter::seen().at(1).target, prop);

        // Leaving the view ends a drag, and a choice made in it with it.
        {
            KyDropMenuWatch watch(QStringLiteral("Parent to Shirt : Hip"));
            ASSERT_TRUE(kyDragMove(p.view, onHip, data.get()));
            ASSERT_TRUE(watch.waitDone());
        }
        kyDragLeave(p.view);
        EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
        ASSERT_TRUE(kyDragMove(p.view, onProp, data.get()));
        ASSERT_TRUE(kyDrop(p.view, onProp, data.get()));
        ASSERT_EQ(KyContentTestImporter::seen().size(), 3);
        EXPECT_EQ(KyContentTestImporter::seen().at(2).mode, 0);
        EXPECT_EQ(KyContentTestImporter::seen().at(2).target, prop);
    });
}

TEST(KyViewportDrop, AltPlacesAMarkerOnTheFloorOrOnAPlaneFacingTheCamera)
{
    kyRunDrop([](KyViewParts& p) {
        // Above the floor, looking straight ahead: the horizon runs through the middle of the view.
        p.camera->setLocalPos(KyVec3(0, 30, 500));
        p.camera->setFocalDistance(150);
        p.view->setBackground(Qt::white);
        p.view->setAspectOn(false);
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(-300, 30, -200), 25, Qt::cyan);
        p.view->repaint();
        const QPoint onProp = pointOn(p.view, prop);
        ASSERT_NE(onProp, QPoint(-1, -1));
        KyHeldFile obj(QStringLiteral("/content/props/hat.obj"));
        const std::unique_ptr<QMimeData> data = kyContentFileData(obj.file);
        const KyVec3 eye(0, 30, 500);
        const int W = p.view->width(), H = p.view->height();

        const struct
        {
            const char* what;
            QPoint at;
            double focal;
            bool floor;
            float distance;
        } cases[] = {
            {"below the horizon", QPoint(W / 2 + 30, H - 40), 150, true, 0},
            {"above the horizon", QPoint(W / 2 - 20, H / 4), 150, false, 150},
            {"above, focal distance below 1", QPoint(W / 2 + 10, H / 3), 0.5, false, 360},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            p.camera->setFocalDistance(c.focal);
            KyContentTestImporter::seen().clear();
            ASSERT_TRUE(kyDragMove(p.view, onProp, data.get()));
            EXPECT_EQ(kyScene->getHighlightNode(), prop);
            QImage shown;
            {
                KyAltHeld alt;
                ASSERT_TRUE(kyDragMove(p.view, c.at, data.get()));
                EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
                shown = p.view->captureImage();
                // And on the X server's screen, as the user sees it.
                int swapped = 0;
                const QMetaObject::Connection counting =
                    QObject::connect(p.view, &QOpenGLWidget::frameSwapped, p.view, [&swapped]() { ++swapped; });
                p.view->update();
                EXPECT_TRUE(KyAppTest::waitFor([&]() { return swapped > 0; }));
                QObject::disconnect(counting);
                KyAppTest::waitFor([]() { return false; }, 300);
                const QPoint g = p.view->mapToGlobal(c.at);
                const QImage screen = p.view->screen()->grabWindow(0, g.x() - 2, g.y() - 2, 5, 5).toImage();
                ASSERT_EQ(screen.size(), QSize(5, 5));
                EXPECT_TRUE(kyRed(screen.pixel(2, 2)));
                ASSERT_TRUE(kyDrop(p.view, c.at, data.get()));
            }
            ASSERT_EQ(KyContentTestImporter::seen().size(), 1);
            const KyContentTestImporter::Seen& seen = KyContentTestImporter::seen().at(0);
            EXPECT_EQ(seen.mode, 4);
            EXPECT_EQ(seen.target, nullptr);
            const KyVec3 point = seen.point;
            const QPointF where = project(p.view, point);
            EXPECT_NEAR(where.x(), c.at.x(), 1.5);
            EXPECT_NEAR(where.y(), c.at.y(), 1.5);
            if (c.floor)
                EXPECT_NEAR(point.y, 0.0f, 0.01f);
            else
                EXPECT_NEAR(eye.z - point.z, c.distance, 0.5f);

            // A red disc of radius 12 in a yellow ring of radius 20, lying in the plane of the drop.
            const KyVec3 u(1, 0, 0);
            const KyVec3 v = c.floor ? KyVec3(0, 0, 1) : KyVec3(0, 1, 0);
            const auto pixel = [&](const KyVec3& offset) {
                const QPointF at = project(p.view, point + offset);
                return shown.pixel(int(std::lround(at.x())), int(std::lround(at.y())));
            };
            ASSERT_FALSE(shown.isNull());
            EXPECT_TRUE(kyRed(pixel(KyVec3(0, 0, 0))));
            EXPECT_TRUE(kyRed(pixel(u * 8)));
            EXPECT_TRUE(kyRed(pixel(v * -8)));
            // Off the plane there is nothing of it.
            EXPECT_TRUE(kyWhite(pixel(c.floor ? KyVec3(0, 12, 0) : u * 30)));
            EXPECT_TRUE(kyWhite(pixel(u * 16)));
            EXPECT_TRUE(kyYellow(pixel(u * 20)));
            EXPECT_TRUE(kyYellow(pixel(u * -20)));
            if (!c.floor) {
                // Facing the camera it is a round disc: as far up as across.
                EXPECT_TRUE(kyRed(pixel(v * 8)));
                EXPECT_TRUE(kyWhite(pixel(v * 16)));
                EXPECT_TRUE(kyYellow(pixel(v * 20)));
            }
            // The drop cleared the marker.
            const QImage after = p.view->captureImage();
            const QPointF centre = project(p.view, point);
            EXPECT_FALSE(kyRed(after.pixel(int(std::lround(centre.x())), int(std::lround(centre.y())))));
        }
    }, QSize(600, 450));
}

TEST(KyViewportDrop, ADropHandsItsOptionsToTheContentManagerAndOpensEachFile)
{
    kyRunDrop([](KyViewParts& p) {
        const KyLayers layers;
        const KyFigure &body = layers.body, &shirt = layers.shirt, &coat = layers.coat;
        // A figure that is its own box and follows the coat, and a lone prop.
        auto* cape = new KySkeleton;
        cape->setLabel(QStringLiteral("Cape"));
        ASSERT_TRUE(kyScene->addNode(cape));
        giveBox(cape, KyVec3(140, 0, 0), 25, Qt::magenta);
        cape->setFollowTarget(coat.skeleton);
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(-140, 0, 0), 25, Qt::cyan);
        p.view->repaint();
        const QPoint onHip = pointOn(p.view, coat.hip), onCape = pointOn(p.view, cape),
                     onProp = pointOn(p.view, prop), empty(5, 5);
        ASSERT_NE(onCape, QPoint(-1, -1));
        const QString dir = KyAppTest::home();
        const std::unique_ptr<QMimeData> two =
            kyLocations({KyContentLocation(-1, 1, QStringLiteral("one.obj"), dir), KyContentLocation(7, 0, dir + QStringLiteral("/two.obj"), QString())});

        // Selected before each drop, out of the view's sight.
        KyNode* other = addBox(QStringLiteral("Other"), KyVec3(0, 0, 2000), 5, Qt::gray);
        const struct
        {
            const char* what;
            QPoint at;
            QString choose;
            int mode;
            KyNode* target;
            bool selects;
        } cases[] = {
            {"nothing under the pointer", empty, QString(), 0, nullptr, false},
            {"a bone that follows a bone that follows", onHip, QString(), 0, body.hip, true},
            {"a figure that follows a figure", onCape, QString(), 0, body.skeleton, true},
            {"fit to the figure", onHip, QStringLiteral("Fit to Coat"), 1, coat.skeleton, false},
            {"parent to the prop", onProp, QStringLiteral("Parent to Prop"), 2, prop, false},
            {"apply to the figure followed", onHip, QStringLiteral("Apply to Shirt"), 3, shirt.skeleton, true},
            {"the default chosen", onHip, QStringLiteral("Default Load"), 0, body.hip, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            kyScene->selectAllNodes(false);
            kyScene->setPrimarySelection(other);
            KyContentTestImporter::seen().clear();
            if (!c.choose.isEmpty()) {
                KyDropMenuWatch watch(c.choose);
                ASSERT_TRUE(kyDragMove(p.view, c.at, two.get()));
                ASSERT_TRUE(watch.waitDone());
            } else {
                ASSERT_TRUE(kyDragMove(p.view, c.at, two.get()));
            }
            ASSERT_TRUE(kyDrop(p.view, c.at, two.get()));
            const QList<KyContentTestImporter::Seen> seen = KyContentTestImporter::seen();
            ASSERT_EQ(seen.size(), 2);
            EXPECT_EQ(seen.at(0).file, dir + QStringLiteral("/one.obj"));
            EXPECT_EQ(seen.at(1).file, dir + QStringLiteral("/two.obj"));
            for (const KyContentTestImporter::Seen& s : seen) {
                EXPECT_TRUE(s.hadOptions);
                EXPECT_EQ(s.mode, c.mode);
                EXPECT_EQ(s.target.data(), c.target);
            }
            EXPECT_EQ(kyScene->getPrimarySelection(), c.selects ? c.target : other);
            EXPECT_EQ(other->isSelected(), !c.selects);
            EXPECT_EQ(kyScene->getNumSelectedNodes(), 1);
            EXPECT_EQ(kyApp->getContentMgr()->getContentDropOptions(), nullptr);
            EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
            EXPECT_FALSE(kyPrompt().startsWith(kyPromptHead)) << kyPrompt().toStdString();
        }
    });
}

TEST(KyViewportDrop, FailuresPanesScriptsAndOtherProgramsPayloads)
{
    kyRunDrop([](KyViewParts& p) {
        KyNode* prop = addBox(QStringLiteral("Prop"), KyVec3(0, 0, 0), 40, Qt::cyan);
        p.view->repaint();
        const QPoint onProp = pointOn(p.view, prop);
        const QString dir = KyAppTest::home();

        // A file that fails leaves no options and no drag state behind; the next file still opens.
        KyMessageService::clearAnswers();
        KyMessageService::queueAnswer(0);
        const std::unique_ptr<QMimeData> failing = kyUris(
            {QUrl::fromLocalFile(dir + QStringLiteral("/fail.obj")), QUrl::fromLocalFile(dir + QStringLiteral("/good.obj"))});
        ASSERT_TRUE(kyDragMove(p.view, onProp, failing.get()));
        EXPECT_EQ(kyScene->getHighlightNode(), prop);
        ASSERT_TRUE(kyDrop(p.view, onProp, failing.get()));
        EXPECT_EQ(KyContentTestImporter::files(),
                  (QStringList{dir + QStringLiteral("/fail.obj"), dir + QStringLiteral("/good.obj")}));
        EXPECT_EQ(kyApp->getContentMgr()->getContentDropOptions(), nullptr);
        EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
        KyMessageService::clearAnswers();

        // A dropped script runs, as a double click in the library runs it.
        const QString script = dir + QStringLiteral("/made.ks");
        KyTestHome::writeFile(script, "var made = new KyNode();\nmade.objectName = \"FromDrop\";\nScene.addNode(made);\n");
        const std::unique_ptr<QMimeData> scriptData = kyUris({QUrl::fromLocalFile(script)});
        ASSERT_TRUE(kyDragMove(p.view, onProp, scriptData.get()));
        ASSERT_TRUE(kyDrop(p.view, onProp, scriptData.get()));
        EXPECT_NE(kyScene->findNode(QStringLiteral("FromDrop")), nullptr);

        // A pane is torn off where it is dropped, and nothing opens.
        KyContentTestImporter::files().clear();
        KyPaneMgr* panes = kyApp->getInterface()->getPaneMgr();
        KyPane* pane = panes->paneListIterator().value(0);
        ASSERT_NE(pane, nullptr);
        const KyPaneGroup* before = pane->getPaneGroup();
        const std::unique_ptr<QMimeData> paneData = kyPayload(KyPaneDrag::mimeType(), KyPaneDrag::encodePane(pane));
        ASSERT_TRUE(kyDragMove(p.view, onProp, paneData.get()));
        EXPECT_EQ(kyPrompt(), QString());
        ASSERT_TRUE(kyDrop(p.view, onProp, paneData.get()));
        ASSERT_NE(pane->getPaneGroup(), nullptr);
        EXPECT_NE(pane->getPaneGroup(), before);
        EXPECT_EQ(pane->getPaneGroup()->getNumPanes(), 1);
        EXPECT_TRUE(KyContentTestImporter::files().isEmpty());

        // Another program's content file and pane do nothing on a drop.
        KyHeldFile obj(dir + QStringLiteral("/other.obj"));
        char handle[4];
        qToLittleEndian(KyDragRegistry::handleFor(obj.file), handle);
        kyScene->selectAllNodes(false);
        for (const auto& data : {kyPayload(KyContentFileDrag::mimeType(), QByteArray("1-123456789abcdef:") + QByteArray(handle, 4)),
                                 kyPayload(KyPaneDrag::mimeType(), "1-123456789abcdef:0")}) {
            EXPECT_FALSE(kyDrop(p.view, onProp, data.get()));
            EXPECT_TRUE(KyContentTestImporter::files().isEmpty());
            EXPECT_EQ(kyScene->getPrimarySelection(), nullptr);
            EXPECT_EQ(kyApp->getContentMgr()->getContentDropOptions(), nullptr);
        }
    });
}

TEST(KyViewportDrop, AFileDraggedFromAnotherProgramIsImported)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PZ3_PLUGIN), plugins + QStringLiteral("/kypz3importer.so")));
    const QString box = QStringLiteral("/usr/share/assimp/models/OBJ/box.obj");
    ASSERT_TRUE(QFileInfo::exists(box));
    // The real importer reads the file, not the notes-only one of the cases before.
    KyContentTestImporter::enabled() = false;
    KyAppTestCore core({}, true, false);
    bool ran = false;
    ASSERT_TRUE(core.run([&]() {
        ran = true;
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }));
        Ky3DViewport* view = window->getViewportMgr()->getActiveViewport()->get3DViewport();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return view->isValid() && view->isVisible(); }));
        const QPoint target = view->mapToGlobal(view->rect().center());
        ASSERT_TRUE(kyPointerOnto(view, target)) << "the view is not where the drag goes";
        // Out of the program's windows: beside the main window, on the side the screen has room.
        const QRect frame = window->frameGeometry();
        const int screenWidth = window->screen()->geometry().width();
        const QPoint beside(frame.right() + 30 < screenWidth ? frame.right() + 30 : frame.left() - 30, target.y());

        // Another program drags the file and then a content file of its own making.
        const auto dragFrom = [&](const QByteArray& payload, const QString& type) {
            QProcess source;
            source.setProgram(KyTestHome::binaryDir() + QStringLiteral("/tests/bin/kypanedragsource"));
            source.setArguments({QString::fromLatin1(payload.toHex()), type, QStringLiteral("hex")});
            source.start();
            EXPECT_TRUE(source.waitForStarted(5000));
            EXPECT_TRUE(source.waitForReadyRead(20000));
            const QList<QByteArray> at = source.readLine().trimmed().split(' ');
            EXPECT_EQ(at.size(), 2);
            if (at.size() == 2)
                EXPECT_TRUE(kyDragInAndOut(QPoint(at.at(0).toInt(), at.at(1).toInt()), target, beside));
            source.write("quit\n");
            EXPECT_TRUE(source.waitForFinished(20000));
            return QString::fromLatin1(source.readAll());
        };
        // The import's options are taken as they are.
        KyMessageService::clearAnswers();
        KyMessageService::queueAnswer(1);
        const int nodes = kyScene->getNumNodes();
        const QString dropped = dragFrom(QUrl::fromLocalFile(box).toEncoded() + "\r\n", QStringLiteral("text/uri-list"));
        EXPECT_TRUE(dropped.contains(QLatin1String("accepted"))) << dropped.toStdString();
        ASSERT_TRUE(KyAppTest::waitFor([]() { return kyScene->findNode(QStringLiteral("box")) != nullptr; }, 10000));
        KyMessageService::clearAnswers();
        const int afterBox = kyScene->getNumNodes();
        EXPECT_GT(afterBox, nodes);

        // The other program names a content file this run knows, by its handle, with a token of its own:
        // refused, and said once in the log however often the drag came into the view and moved
        // there, and left the program's window in between.
        KyHeldFile known(box);
        char handle[4];
        qToLittleEndian(KyDragRegistry::handleFor(known.file), handle);
        const auto told = []() {
            kyApp->flushLogBuffer();
            return KyAppTest::readLog().count(QStringLiteral("comes from another run"));
        };
        const qsizetype toldBefore = told();
        KyDragCount drag(view);
        const QString refused = dragFrom(QByteArray("1-123456789abcdef:") + QByteArray(handle, 4), KyContentFileDrag::mimeType());
        EXPECT_TRUE(refused.contains(QLatin1String("ignored"))) << refused.toStdString();
        EXPECT_EQ(kyScene->getNumNodes(), afterBox);
        EXPECT_EQ(drag.entries, 3) << "the drag came into the view three times";
        EXPECT_GE(drag.moves, 10);
        EXPECT_EQ(told() - toldBefore, 1) << KyAppTest::readLog().right(2000).toStdString();
        // Another payload is told of in its turn.
        KyHeldFile other(box + QStringLiteral(".copy"));
        qToLittleEndian(KyDragRegistry::handleFor(other.file), handle);
        dragFrom(QByteArray("1-123456789abcdef:") + QByteArray(handle, 4), KyContentFileDrag::mimeType());
        EXPECT_EQ(told() - toldBefore, 2);
    }));
    KyContentTestImporter::enabled() = true;
    EXPECT_TRUE(ran);
}
