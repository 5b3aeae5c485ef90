/*
 * Sets up a test home and a running core, then gives tests the steps to build a scene, save it
 * through the script interface, run the written preset and look at the outcome. Saving and running
 * go through KyScript, while results are read back from files, the log, recorded message requests
 * and scene nodes. Most helpers are static and work on the global kyApp and kyScene, so they need
 * an initialised core but not this fixture's own.
 */
#include "kypresettest.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kynumericproperty.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kypolyshape.h"

#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QRadioButton>

void KyPresetTest::SetUp()
{
    // Read once at start-up: texts that say which key a preset's widget was helped by.
    QByteArray help("<KavStudioHelpMgr>\n");
    for (const char* key : helpKeys())
        help += QByteArray(" <HelpText Name=\"") + key + "\"><ToolTip>tip " + key + "</ToolTip><WhatsThis>what " + key +
                "</WhatsThis></HelpText>\n";
    help += "</KavStudioHelpMgr>\n";
    ASSERT_TRUE(KyTestHome::writeFile(KyTestHome::path() + QStringLiteral("/resources/presets.ksh"), help));
    // A failed ASSERT here makes gtest skip the test body, so no test runs on a core that did not
    // start.
    ASSERT_TRUE(core.init());
    // Cleared after init, so that wasAsked sees no request made while the core started.
    KyMessageService::clearAnswers();
    KyMessageService::clearRequests();
    QDir().mkpath(kyApp->getScriptsPath());
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QLatin1Char('/') + definitionFile(),
                                      "Material.addProperty(new KyFloatProperty('Glossiness', true, true, 0.25));\n"));
}

void KyPresetTest::TearDown()
{
    // The answers are static and would otherwise reach the next test.
    KyMessageService::clearAnswers();
}

void KyPresetTest::setSetting(const QString& group, const QString& key, bool value)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    // Each pushPath needs its popPath, or later settings would be read and written below this
    // group.
    settings->pushPath(group);
    settings->setBoolValue(key, value);
    settings->popPath();
}

void KyPresetTest::setStringSetting(const QString& group, const QString& key, const QString& value)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(group);
    settings->setStringValue(key, value);
    settings->popPath();
}

void KyPresetTest::removeSettings(const QString& group, const QStringList& keys)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(group);
    for (const QString& key : keys)
        settings->removeValue(key);
    settings->popPath();
}

unsigned int KyPresetTest::save(const char* filterClass, const QString& path, int mode)
{
    setSetting(QStringLiteral("FileIODialog"), QString::fromLatin1(filterClass), false);
    // The mode is filled in first, then path and class in one arg call, so a "%3" inside the path
    // is not taken for a placeholder. Only %3 has quotes in the pattern; the path comes from
    // scriptLiteral.
    const unsigned int result = KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( %1, %2, \"%3\" )")
                                                       .arg(mode)
                                                       .arg(KyApp::scriptLiteral(path), QString::fromLatin1(filterClass)))
                                    .toUInt();
    // Only a save in mode 1 that returned 0 is parsed. A complaint from node fails the test, but
    // the result is still returned.
    if (result == 0 && mode == 1)
        EXPECT_EQ(nodeCheck(path).toStdString(), std::string()) << path.toStdString();
    return result;
}

bool KyPresetTest::runPreset(const QString& path)
{
    KyScript script;
    // A file that can't be loaded only gives false, while a script that fails to execute also
    // fails the test with its message.
    if (!script.loadFromFile(path))
        return false;
    const bool ok = script.execute();
    EXPECT_TRUE(ok) << script.errorMessage().toStdString();
    return ok;
}

QString KyPresetTest::nodeCheck(const QString& path)
{
    return KyTestProgram::nodeCheck(path);
}

QString KyPresetTest::text(const QString& path)
{
    return QString::fromUtf8(KyTestHome::readFile(path));
}

QString KyPresetTest::log()
{
    // Without the flush, the latest lines could still be in the buffer and missing from the file.
    kyApp->flushLogBuffer();
    return QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")));
}

bool KyPresetTest::wasAsked(const QString& text, const QString& caption)
{
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        // isNull, not isEmpty: the default caption matches any request, while an empty but
        // non-null one matches only requests without a caption.
        if (request.text == text && (caption.isNull() || request.caption == caption))
            return true;
    }
    return false;
}

QRadioButton* KyPresetTest::radio(QWidget* page, const QString& text)
{
    // The search goes through all levels below the page, and the first button with exactly this
    // text wins.
    for (QRadioButton* button : page->findChildren<QRadioButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

KyPresetTest::HeldKey::HeldKey(int key) : m_key(key)
{
    send(QEvent::KeyPress);
}

KyPresetTest::HeldKey::~HeldKey()
{
    send(QEvent::KeyRelease);
}

void KyPresetTest::HeldKey::send(int type)
{
    // The target is a throwaway object that ignores keys; what matters is that sendEvent passes
    // the event through the application's event filters. It returns only after delivery, so both
    // objects can live on the stack.
    QObject target;
    QKeyEvent event(static_cast<QEvent::Type>(type), m_key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

void KyPresetTest::runWithStoredOptions(const QString& path)
{
    // Shift is released when the function returns, whether or not the preset ran.
    HeldKey shift(Qt::Key_Shift);
    EXPECT_TRUE(runPreset(path)) << path.toStdString();
}

QString KyPresetTest::image(const QString& name)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/maps");
    QDir().mkpath(folder);
    QImage pixel(2, 2, QImage::Format_RGB32);
    pixel.fill(Qt::darkGray);
    const QString file = folder + QLatin1Char('/') + name;
    // save picks the format from the file's suffix, so the name needs one, such as "a.png".
    EXPECT_TRUE(pixel.save(file));
    return file;
}

QString KyPresetTest::mapOf(const KyNumericProperty* property)
{
    // The map is asked for only when the property is mapped; an unmapped property and a null map
    // both give an empty text.
    const KyTexture* map = property->isMapped() ? property->getMapValue() : nullptr;
    return map ? map->getFilename() : QString();
}

KyNode* KyPresetTest::addProp(const QString& name)
{
    auto* node = new KyNode;
    node->setObjectName(name);
    kyScene->addNode(node);
    return node;
}

void KyPresetTest::addLabelled(KyNode* node, const QString& label)
{
    node->setName(label.toUtf8().constData());
    node->setLabel(label);
    kyScene->addNode(node);
}

KySkeleton* KyPresetTest::addFigure(const QString& name, const QStringList& bones)
{
    auto* skeleton = new KySkeleton;
    skeleton->setObjectName(name);
    kyScene->addNode(skeleton);
    // Each bone hangs below the one before: "hip", "knee" gives skeleton, hip, knee as one chain,
    // not two children of the skeleton. Every bone is also added to the scene itself.
    KyNode* parent = skeleton;
    for (const QString& boneName : bones) {
        auto* bone = new KyBone;
        bone->setObjectName(boneName);
        parent->addNodeChild(bone);
        kyScene->addNode(bone);
        parent = bone;
    }
    return skeleton;
}

KyMaterial* KyPresetTest::addSurface(KyNode* node, KyMaterial* material, const QString& name, bool newShape)
{
    KyObject* object = node->getObject();
    if (!object) {
        object = new KyObject;
        node->setObject(object);
    }
    // A node without shapes gets one even without newShape. The material then goes to the last
    // shape: after a call with newShape has made shape 1, a plain call adds to shape 1 too, not to
    // shape 0.
    if (newShape || object->getNumShapes() == 0)
        object->addShape(new KyPolyShape);
    material->setObjectName(name);
    material->setLabel(name + QStringLiteral(" label"));
    object->getShape(object->getNumShapes() - 1)->addMaterial(material);
    return material;
}

KyMaterial* KyPresetTest::surface(const KyNode* node, int shape, int index)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    // A null node, a node without an object and a shape number past the end all give null, so a
    // test can check the result directly; index goes to getMaterial as it is.
    if (!object || shape >= object->getNumShapes())
        return nullptr;
    return object->getShape(shape)->getMaterial(index);
}

QString KyPresetTest::presetPath(const QString& name) const
{
    return KyTestHome::path() + QLatin1Char('/') + name;
}
