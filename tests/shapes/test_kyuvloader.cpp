// The UV-set loader in a running application with its main window: the boxes, file dialog and
// name prompt are answered by the message service, the geometry is read by a small importer of
// mesh files, and every path ends its progress.
#include "kyapptestcore.h"
#include "kyiotestclasses.h"
#include "kypolymeshtestaccess.h"
#include "kyshapetestobjects.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimportmgr.h"
#include "fileio/kyinfile.h"
#include "interface/kymainwindow.h"
#include "shapes/kyuvloader.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmapbuilder.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Reads a mesh file into a new test shape. A read that fails leaves what it made in the shape
// handed back, as a format's reader may.
class KyUVTestImporter : public KyGeometryImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("kso"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("kso"); }
    QString getDescription() const override { return QStringLiteral("Test Object Geometry"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

    // What the last read made.
    static inline QPointer<KyShape> lastShape;
    static inline KyVertexMap* lastUVs = nullptr;

protected:
    unsigned int read(const QString& filename, KyShape** shape, const KyFileIOSettings&) override
    {
        auto* made = new KyTestShape;
        *shape = made;
        lastShape = made;
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        made->setMesh(mesh);
        KyInFile in(filename);
        unsigned int result = in.open();
        if (result == 0)
            result = in.read(mesh, false);
        in.close();
        lastUVs = mesh->getNumUVSets() > 0 ? mesh->getUVSet(0) : nullptr;
        return result;
    }
};

const KyIOTestFactory<KyUVTestImporter>& kyUVImporterFactory()
{
    static const KyIOTestFactory<KyUVTestImporter> factory;
    return factory;
}

// A mesh of the faces given, its faces in the groups named (one name a face, none for no groups).
// Its UV list gives corner c of face f the value (f, c), and its first UV set is made from that
// list, as an importer's mesh has it.
KyTSharedPointer<KyPolyMesh> kyUVMesh(const std::vector<KyVec3>& points, const std::vector<std::vector<int>>& faces,
                                      const QStringList& groups = {})
{
    KyPolyMeshBuild b(points);
    for (size_t f = 0; f < faces.size(); ++f) {
        if (!groups.isEmpty())
            b.group(groups.at(qsizetype(f)));
        std::vector<int> uvs;
        for (size_t c = 0; c < faces[f].size(); ++c) {
            const float uv[2] = {float(f), float(c)};
            uvs.push_back(b.mesh->getUVs()->getNumValues());
            b.mesh->getUVs()->appendPnt2Value(uv);
        }
        b.face(faces[f], uvs);
    }
    b.mesh->finishEdit();
    return b.mesh;
}

// Two quads side by side on six vertices.
const std::vector<KyVec3> kyUVPoints{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
const std::vector<std::vector<int>> kyUVQuads{{0, 1, 4, 3}, {1, 2, 5, 4}};

// The mesh as a mesh file named after it, its UV list and sets beside it, in the home's content folder
// where storables may be written; the mesh itself is let go.
QString kyUVWrite(KyTSharedPointer<KyPolyMesh> mesh, const QString& name)
{
    mesh->setObjectName(name);
    mesh->getUVs()->setObjectName(name + QStringLiteral("uvlist"));
    for (int i = 0; i < mesh->getNumUVSets(); ++i)
        mesh->getUVSet(i)->setObjectName(name + QStringLiteral("uv%1").arg(i));
    mesh->setStorablePaths(QStringLiteral("uvfiles/"));
    mesh->save(nullptr);
    return mesh->getFullFilename();
}

KyNode* kyUVNodeWith(KyNode* node, const QString& name, KyTSharedPointer<KyPolyMesh> mesh)
{
    node->setObjectName(name);
    auto* object = new KyObject;
    auto* shape = new KyTestShape;
    shape->setMesh(mesh);
    object->addShape(shape);
    node->setObject(object);
    return node;
}

KyPolyMesh* kyUVMeshOf(const KyNode* node)
{
    return qobject_cast<KyPolyMesh*>(node->getObject()->getCurrentShape()->getGeometry());
}

// One run of the loader with the answers queued: what it returned, the captions of what it asked
// and the log lines it wrote; every progress it started is finished.
struct KyUVRun
{
    unsigned int result = 0;
    QStringList asked;
    QStringList texts;
    QStringList log;
};

KyUVRun kyUVLoad(const QStringList& answers)
{
    KyMessageService::clearRequests();
    KyMessageService::clearAnswers();
    for (const QString& answer : answers)
        KyMessageService::queueTextAnswer(answer);
    int started = 0;
    int finished = 0;
    QObject context;
    QObject::connect(kyApp, &KyApp::progressStarting, &context, [&started] { ++started; });
    QObject::connect(kyApp, &KyApp::progressFinished, &context, [&finished] { ++finished; });
    kyApp->flushLogBuffer();
    const qsizetype from = KyAppTest::logLines().size();
    KyUVRun run;
    run.result = KyUVLoader().doLoad();
    EXPECT_EQ(started, finished) << "every progress that starts ends";
    EXPECT_FALSE(kyApp->progressIsActive());
    for (const KyMessageService::Request& r : KyMessageService::requests()) {
        run.asked.append(r.caption);
        run.texts.append(r.text);
    }
    kyApp->flushLogBuffer();
    run.log = KyAppTest::logLines().mid(from);
    KyMessageService::clearAnswers();
    return run;
}

// Runs body in a started application with its main window and the importer registered.
void kyUVWithWindow(const std::function<void()>& body)
{
    KyAppTestCore core({}, true, false);
    bool ran = false;
    core.run([&] {
        ran = true;
        ASSERT_NE(kyApp->getInterface(), nullptr);
        // The importer list outlives the application object.
        if (!KyImportMgr::getClasses().contains(&kyUVImporterFactory()))
            KyImportMgr::addClass(&kyUVImporterFactory());
        body();
        kyScene->clear();
    });
    EXPECT_TRUE(ran);
}

const QString kyUVFailed = QStringLiteral("Failed to create UV set");
const QString kyUVNoMatch = QStringLiteral("The new UV set could not be created because the geometry did not match.");

} // namespace

TEST(KyUVLoader, WithoutAMainWindowNothingIsAsked)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageService::clearRequests();
    EXPECT_EQ(KyUVLoader().doLoad(), KY_USER_INTERFACE_NOT_AVAILABLE);
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
}

TEST(KyUVLoader, ASingleNodeGetsTheSetOrIsToldWhyNot)
{
    kyUVWithWindow([] {
        const QString same = kyUVWrite(kyUVMesh(kyUVPoints, kyUVQuads), QStringLiteral("same"));
        // The same two quads on eight vertices of their own.
        const QString split = kyUVWrite(
            kyUVMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
                     {{0, 1, 2, 3}, {4, 5, 6, 7}}),
            QStringLiteral("split"));
        const QString triangles = kyUVWrite(kyUVMesh(kyUVPoints, {{0, 1, 4}, {1, 2, 5, 4}}), QStringLiteral("tris"));
        const QString missing = QFileInfo(same).absolutePath() + QStringLiteral("/missing.kso");
        KyNode* node = kyUVNodeWith(new KyNode, QStringLiteral("plane"), kyUVMesh(kyUVPoints, kyUVQuads));
        ASSERT_TRUE(kyScene->addNode(node));
        KyPolyMesh* target = kyUVMeshOf(node);
        // What the mesh has before any load.
        const int own = target->getNumUVSets();

        // Nothing selected: the box, and no file dialog.
        kyScene->setPrimarySelection(nullptr);
        node->select(false);
        KyUVRun run = kyUVLoad({same, QStringLiteral("Second")});
        EXPECT_EQ(run.result, KY_INVALID_SELECTION);
        EXPECT_EQ(run.asked, QStringList{QStringLiteral("Selection Error")});
        EXPECT_EQ(run.texts, QStringList{QStringLiteral("This action requires a selection within the scene containing geometry to continue.")});
        kyScene->setPrimarySelection(node);

        struct Case
        {
            const char* what;
            QStringList answers;
            unsigned int result;
            QStringList asked;
            const char* logged;
        };
        const QStringList prompts{QStringLiteral("Import Geometry"), QStringLiteral("Load UV Set")};
        const Case refused[] = {
            {"file dialog cancelled", {}, KY_OPERATION_CANCELLED, {QStringLiteral("Import Geometry")}, nullptr},
            {"name prompt cancelled", {same}, KY_OPERATION_CANCELLED, prompts, nullptr},
            {"empty name", {same, QString()}, KY_OPERATION_CANCELLED, prompts, nullptr},
            // A failed import says so in a box that names the file.
            {"importer error", {missing, QStringLiteral("X")}, KY_OPERATION_FAILED,
             {QStringLiteral("Import Geometry"), QStringLiteral("Error")}, nullptr},
            {"facet mismatch", {triangles, QStringLiteral("X")}, KY_OPERATION_FAILED,
             prompts + QStringList{kyUVFailed}, "Facet count mismatch - cannot load UV Set."},
        };
        for (const Case& c : refused) {
            SCOPED_TRACE(c.what);
            KyUVTestImporter::lastShape = nullptr;
            run = kyUVLoad(c.answers);
            EXPECT_EQ(run.result, c.result);
            EXPECT_EQ(run.asked, c.asked);
            if (run.asked.contains(QStringLiteral("Error")))
                EXPECT_TRUE(run.texts.contains(QStringLiteral("Failed to import: %1\nOperation failed").arg(missing)))
                    << run.texts.join(QLatin1Char('\n')).toStdString();
            if (c.logged)
                EXPECT_TRUE(run.log.contains(QString::fromLatin1(c.logged))) << run.log.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(target->getNumUVSets(), own);
            EXPECT_TRUE(KyUVTestImporter::lastShape.isNull()) << "the imported shape is freed";
        }

        // The same vertices: the imported set itself, named as entered.
        run = kyUVLoad({same, QStringLiteral("Second")});
        EXPECT_EQ(run.result, 0u) << run.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.asked, prompts);
        ASSERT_EQ(target->getNumUVSets(), own + 1);
        KyVertexMap* added = target->getUVSet(own);
        EXPECT_EQ(added, KyUVTestImporter::lastUVs);
        EXPECT_EQ(added->objectName(), QStringLiteral("Second"));
        EXPECT_EQ(added->getLabel(), QStringLiteral("Second"));
        EXPECT_TRUE(KyUVTestImporter::lastShape.isNull());

        // Other vertices: the values go over face by face, corner by corner.
        run = kyUVLoad({split, QStringLiteral("Third")});
        EXPECT_EQ(run.result, 0u);
        ASSERT_EQ(target->getNumUVSets(), own + 2);
        KyVertexMap* moved = target->getUVSet(own + 1);
        EXPECT_NE(moved, KyUVTestImporter::lastUVs);
        EXPECT_EQ(moved->objectName(), QStringLiteral("Third"));
        for (int f = 0; f < 2; ++f) {
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(testing::Message() << "face " << f << " corner " << c);
                const float* uv = moved->getPnt2Value(moved->getMapIndex(kyUVQuads[size_t(f)][size_t(c)], f));
                ASSERT_NE(uv, nullptr);
                EXPECT_EQ(uv[0], float(f));
                EXPECT_EQ(uv[1], float(c));
            }
        }
    });
}

TEST(KyUVLoader, AFigureGetsTheSetOnEveryBoneOrOnNone)
{
    kyUVWithWindow([] {
        // Each bone a quad of its own; the file holds both quads, one group each.
        const std::vector<KyVec3> quad{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const std::vector<KyVec3> both{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
        const std::vector<std::vector<int>> twoQuads{{0, 1, 2, 3}, {4, 5, 6, 7}};
        const QString whole = kyUVWrite(kyUVMesh(both, twoQuads, {QStringLiteral("hip"), QStringLiteral("chest")}),
                                        QStringLiteral("figure"));
        const QString partial = kyUVWrite(kyUVMesh(both, twoQuads, {QStringLiteral("hip"), QStringLiteral("other")}),
                                          QStringLiteral("partial"));
        auto* skeleton = new KySkeleton;
        skeleton->setObjectName(QStringLiteral("Figure"));
        KyNode* hip = kyUVNodeWith(new KyBone, QStringLiteral("hip"), kyUVMesh(quad, {{0, 1, 2, 3}}));
        KyNode* chest = kyUVNodeWith(new KyBone, QStringLiteral("chest"), kyUVMesh(quad, {{0, 1, 2, 3}}));
        skeleton->addNodeChild(hip);
        hip->addNodeChild(chest);
        for (KyNode* node : {static_cast<KyNode*>(skeleton), hip, chest})
            ASSERT_TRUE(kyScene->addNode(node));
        kyScene->setPrimarySelection(chest);
        const int own = kyUVMeshOf(hip)->getNumUVSets();
        ASSERT_EQ(kyUVMeshOf(chest)->getNumUVSets(), own);

        KyUVRun run = kyUVLoad({partial, QStringLiteral("Cloth")});
        EXPECT_EQ(run.result, KY_OPERATION_FAILED);
        EXPECT_TRUE(run.log.contains(QStringLiteral("No group found for bone chest while loading UV Set.")))
            << run.log.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(run.asked.size(), 3);
        EXPECT_EQ(run.asked.at(2), kyUVFailed);
        EXPECT_EQ(run.texts.at(2), kyUVNoMatch);
        EXPECT_EQ(kyUVMeshOf(hip)->getNumUVSets(), own) << "no bone gets a set unless all do";
        EXPECT_EQ(kyUVMeshOf(chest)->getNumUVSets(), own);

        run = kyUVLoad({whole, QStringLiteral("Cloth")});
        EXPECT_EQ(run.result, 0u);
        EXPECT_EQ(run.asked.size(), 2);
        for (KyNode* bone : {hip, chest}) {
            SCOPED_TRACE(bone->objectName().toStdString());
            ASSERT_EQ(kyUVMeshOf(bone)->getNumUVSets(), own + 1);
            KyVertexMap* set = kyUVMeshOf(bone)->getUVSet(own);
            EXPECT_EQ(set->objectName(), QStringLiteral("Cloth"));
            // Each bone has the values of its own group's face.
            const float* uv = set->getPnt2Value(set->getMapIndex(2, 0));
            ASSERT_NE(uv, nullptr);
            EXPECT_EQ(uv[0], bone == hip ? 0.0f : 1.0f);
            EXPECT_EQ(uv[1], 2.0f);
        }
    });
}

TEST(KyUVLoader, TheNamePromptIsARealDialogWhenInteractive)
{
    kyUVWithWindow([] {
        KyMessageService::setInteractive(true);
        for (bool accept : {true, false}) {
            SCOPED_TRACE(accept);
            QString caption;
            QString label;
            auto* timer = new QTimer;
            timer->setInterval(10);
            QObject::connect(timer, &QTimer::timeout, [&, timer] {
                auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                timer->stop();
                timer->deleteLater();
                caption = dialog->windowTitle();
                label = dialog->labelText();
                EXPECT_EQ(dialog->inputMode(), QInputDialog::TextInput);
                EXPECT_TRUE(dialog->textValue().isEmpty());
                dialog->setTextValue(QStringLiteral("Typed"));
                if (accept)
                    dialog->accept();
                else
                    dialog->reject();
            });
            timer->start();
            const QString answer = KyMessageService::getText(kyApp->getInterface(), QStringLiteral("Load UV Set"),
                                                             QStringLiteral("Enter a name for the new UV Set:"));
            EXPECT_EQ(caption, QStringLiteral("Load UV Set"));
            EXPECT_EQ(label, QStringLiteral("Enter a name for the new UV Set:"));
            EXPECT_EQ(answer, accept ? QStringLiteral("Typed") : QString());
        }
        KyMessageService::setInteractive(false);
    });
}

#include "test_kyuvloader.moc"
