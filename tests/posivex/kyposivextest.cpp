/*
 * Sets up what the posing tests share: a running core, a style that records picture requests, an
 * emptied folder for test files, and builders for figures and morphs. The builders add to the
 * global scene and folder() asks the global application, so a core must be initialised before they
 * are used. The style paints with pointColour(), so a test can work out from a pixel which picture
 * was drawn and in which form.
 */
#include "kyposivextest.h"

#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

namespace KyPosivexTest {

// Only the low eight bits of the number count. For 200, red is 7400 & 255 = 232 and blue is 2200 &
// 255 = 152; green alone tells on (250) from off (120).
QRgb pointColour(unsigned int number, bool on)
{
    const unsigned int i = number & 0xFF;
    return qRgb(int((i * 37) & 0xFF), on ? 250 : 120, int((i * 11) & 0xFF));
}

RecordingStyle::RecordingStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QPixmap RecordingStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option, const QWidget* widget) const
{
    const unsigned int number = unsigned(standardPixmap);
    const bool on = option && (option->state & QStyle::State_On);
    // Noted before the range check, so pictures that Fusion supplies are in the list too.
    asked << qMakePair(number, on);
    if (number >= KyStyle::PoseButtonPixmap && number <= KyStyle::MouseLBtnVertPixmap) {
        QPixmap pixmap(10, 10);
        pixmap.fill(QColor::fromRgb(pointColour(number, on)));
        return pixmap;
    }
    return QProxyStyle::standardPixmap(standardPixmap, option, widget);
}

QString folder()
{
    return kyApp->getPluginsPath() + QStringLiteral("/Posivex/");
}

void write(const QString& name, const QByteArray& text)
{
    ASSERT_TRUE(KyTestHome::writeFile(folder() + name, text)) << name.toStdString();
}

void writePicture(const QString& name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(backgroundColour);
    QDir().mkpath(folder());
    ASSERT_TRUE(image.save(folder() + name)) << name.toStdString();
}

KySkeleton* addFigure(const QString& name, const QString& label, const QStringList& boneLabels)
{
    auto* skeleton = new KySkeleton;
    skeleton->KyBase::setName(name);
    skeleton->setLabel(label);
    kyScene->addNode(skeleton);
    KyNode* parent = skeleton;
    for (const QString& boneLabel : boneLabels) {
        auto* bone = new KyBone;
        bone->KyBase::setName(boneLabel);
        bone->setLabel(boneLabel);
        bone->getXRotControl()->setLabel(QStringLiteral("Side-Side"));
        bone->getYRotControl()->setLabel(QStringLiteral("Bend"));
        bone->getZRotControl()->setLabel(QStringLiteral("Twist"));
        parent->addNodeChild(bone);
        kyScene->addNode(bone);
        // The next bone hangs from this one, which makes a chain instead of siblings.
        parent = bone;
    }
    return skeleton;
}

// Gives the first bone with the label, or null when none has it.
KyBone* bone(KySkeleton* figure, const QString& label)
{
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    for (KyBone* b : std::as_const(bones)) {
        if (b->getLabel() == label)
            return b;
    }
    return nullptr;
}

KyMorph* addMorph(KyBone* bone, const QString& label, float defaultValue)
{
    // An existing object is kept, so further morphs join the earlier ones.
    if (!bone->getObject())
        bone->setObject(new KyObject);
    auto* morph = new KyMorph;
    morph->KyBase::setName(label);
    morph->setLabel(label);
    morph->getValueChannel()->setDefaultValue(defaultValue);
    bone->getObject()->addModifier(morph);
    return morph;
}

} // namespace KyPosivexTest

void KyPosivexCase::SetUp()
{
    ASSERT_TRUE(core.init());
    style = new KyPosivexTest::RecordingStyle;
    // The application takes ownership of the style, so the fixture never deletes it.
    QApplication::setStyle(style);
    QDir(KyPosivexTest::folder()).removeRecursively();
    QDir().mkpath(KyPosivexTest::folder());
    kyUndoStack->clearAll();
}

void KyPosivexCase::TearDown()
{
    // The core is a member and outlives this call, so the scene is emptied while it still runs.
    if (kyScene)
        kyScene->clear();
}
