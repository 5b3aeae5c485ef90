// A welded figure seen from outside: two bones whose meshes meet along a border, drawn on the X
// server's GL with the child bone turned, and the seam counted in the saved picture by ImageMagick.
#include "kyapptestcore.h"
#include "kypolymeshtestaccess.h"
#include "kyshapetestobjects.h"
#include "kytestframe.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyweld.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The meshes span x from -16 to 16; the lower one y from -16 to 0, the upper one 0 to 16, so the
// two meet along y = 0 with the same border vertices.
constexpr float kySeamHalfWidth = 16.0f;
constexpr int kySeamColumns = 8;
constexpr int kySeamRows = 8;

KyTSharedPointer<KyPolyMesh> kySeamGrid(float y0)
{
    std::vector<KyVec3> points;
    const float step = 2.0f * kySeamHalfWidth / float(kySeamColumns);
    const float rowStep = kySeamHalfWidth / float(kySeamRows);
    for (int r = 0; r <= kySeamRows; ++r)
        for (int c = 0; c <= kySeamColumns; ++c)
            points.emplace_back(-kySeamHalfWidth + step * float(c), y0 + rowStep * float(r), 0.0f);
    std::vector<std::vector<int>> faces;
    for (int r = 0; r < kySeamRows; ++r) {
        for (int c = 0; c < kySeamColumns; ++c) {
            const int v = r * (kySeamColumns + 1) + c;
            faces.push_back({v, v + 1, v + kySeamColumns + 2, v + kySeamColumns + 1});
        }
    }
    return kyTestPolyMesh(points, faces);
}

void kySeamMesh(KyBone* bone, const KyTSharedPointer<KyPolyMesh>& mesh, const QColor& color)
{
    auto* material = new KyTestMaterial();
    material->diffuse = color;
    auto* shape = new KyPolyShape();
    shape->setPolyMesh(mesh);
    shape->addMaterial(material);
    auto* object = new KyObject();
    object->addShape(shape);
    bone->setObject(object);
}

// Poses the two-bone figure with its child turned 30 degrees, draws it flat and saves the frame.
void kyDrawSeam(KyFrame& frame, bool welded, const QString& file)
{
    auto* skeleton = new KySkeleton();
    auto* lower = new KyBone();
    auto* upper = new KyBone();
    lower->setObjectName(QStringLiteral("lower"));
    upper->setObjectName(QStringLiteral("upper"));
    lower->setOrigin(KyVec3(0, -kySeamHalfWidth, 0));
    lower->setEndPoint(KyVec3(0, 0, 0));
    upper->setOrigin(KyVec3(0, 0, 0));
    upper->setEndPoint(KyVec3(0, kySeamHalfWidth, 0));
    kyScene->addNode(skeleton);
    skeleton->addNodeChild(lower);
    kyScene->addNode(lower);
    lower->addNodeChild(upper);
    kyScene->addNode(upper);
    kySeamMesh(lower, kySeamGrid(-kySeamHalfWidth), QColor(220, 40, 40));
    kySeamMesh(upper, kySeamGrid(0.0f), QColor(40, 200, 60));
    std::unique_ptr<KyWeld> weld;
    if (welded) {
        weld = std::make_unique<KyWeld>(upper, lower);
        skeleton->addWeld(weld.get());
    }
    upper->getZRotControl()->setValue(30.0f);
    for (KyBone* bone : {lower, upper}) {
        bone->update(false);
        bone->finalize(false);
    }
    skeleton->update(false);

    frame.clear();
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    style.setDrawCuesDefault(false);
    lower->draw(style);
    upper->draw(style);
    ASSERT_TRUE(frame.target->toImage().save(file));

    if (weld)
        skeleton->removeWeld(weld.get());
    kyScene->removeNode(skeleton);
}

// The background pixels ImageMagick finds in the band of the picture from x0 to x1 and y0 to y1
// (scene units), or -1 when it gave no figure.
int kyBackgroundPixels(const QString& convert, const QString& file, float x0, float x1, float y0, float y1)
{
    auto column = [](float x) { return int((x + kyReach) / (2 * kyReach) * kySize); };
    // The picture's rows run down from the top of the frame.
    auto row = [](float y) { return int((kyReach - y) / (2 * kyReach) * kySize); };
    const int left = column(x0), right = column(x1), top = row(y1), bottom = row(y0);
    const QString crop = QStringLiteral("%1x%2+%3+%4").arg(right - left).arg(bottom - top).arg(left).arg(top);
    QProcess run;
    // Everything but black turns white: the mean then counts the black pixels.
    run.start(convert, {file, QStringLiteral("-crop"), crop, QStringLiteral("+repage"), QStringLiteral("-fill"),
                        QStringLiteral("white"), QStringLiteral("+opaque"), QStringLiteral("black"),
                        QStringLiteral("-format"), QStringLiteral("%[fx:round(w*h*(1-mean))]"), QStringLiteral("info:")});
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return -1;
    bool ok = false;
    const int count = QString::fromLatin1(run.readAllStandardOutput()).trimmed().toInt(&ok);
    return ok ? count : -1;
}

class KyWeldSeamPicture : public ::testing::Test
{
protected:
    KyWeldSeamPicture() : core({}, true, false) {}

    KyAppTestCore core;
};

TEST_F(KyWeldSeamPicture, TheWeldClosesTheCrackATurnedChildBoneOpens)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert";
    ASSERT_TRUE(core.run([&]() {
        KyFrame frame;
        ASSERT_TRUE(frame.ok);
        kyApp->getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport()->setDrawStyle(
            new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        const QString folder = KyTestHome::path() + QStringLiteral("/pictures");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString weldedFile = folder + QStringLiteral("/welded.png");
        const QString openFile = folder + QStringLiteral("/open.png");
        kyDrawSeam(frame, true, weldedFile);
        kyDrawSeam(frame, false, openFile);

        // A band along the seam well inside both meshes, and just below it inside the lower one.
        const float x0 = -10.0f, x1 = 10.0f;
        EXPECT_EQ(kyBackgroundPixels(convert, weldedFile, x0, x1, -2.0f, 2.0f), 0);
        const int crack = kyBackgroundPixels(convert, openFile, x0, x1, -2.0f, 2.0f);
        EXPECT_GT(crack, 10) << "the unwelded turn opens the seam";
        EXPECT_EQ(kyBackgroundPixels(convert, openFile, x0, x1, -4.0f, -0.5f), 0) << "the lower mesh is drawn";
        // The band holds background beside the figure, so the count sees black at all.
        EXPECT_GT(kyBackgroundPixels(convert, weldedFile, 17.0f, 19.5f, -2.0f, 2.0f), 0);
    }));
}

} // namespace
