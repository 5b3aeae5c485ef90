#pragma once

// Importers, exporters and save filters of the test process, whose behaviour each case sets, and
// factories for them that register nowhere until a case hands them to a manager.

#include "base/kyclassfactory.h"
#include "base/kyfileiosettings.h"
#include "elements/kynode.h"
#include "fileio/kyexporter.h"
#include "fileio/kyfileioframe.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimageimporter.h"
#include "fileio/kyimporter.h"
#include "fileio/kysavefilter.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <new>

class KyMainWindow;
class QWidget;

// What the test classes do when called; every call is noted in the log as "trace: <what>".
struct KyIOTestControl
{
    enum Throw { NoThrow, ThrowText, ThrowCText, ThrowNumber };
    unsigned int result = 0;
    Throw throws = NoThrow;
    QString preIOError;
    // Whether an undo hold was open when read() started.
    bool holdOpenAtRead = false;
    // Whether viewport redraws were locked while read() ran.
    bool redrawLockedAtRead = false;

    static KyIOTestControl& get();
    static void reset() { get() = KyIOTestControl(); }
    // Logs the call and then throws or returns as set.
    static unsigned int act(const QString& what);
};

// Makes its class when asked, or nothing when made empty; the lists keep its address for the
// process, so cases make them static.
template <typename T>
class KyIOTestFactory : public KyClassFactory
{
public:
    explicit KyIOTestFactory(bool makesNothing = false)
        : KyClassFactory(&T::staticMetaObject, KyGUID())
        , m_makesNothing(makesNothing)
    {
    }
    QObject* createInstance() const override { return m_makesNothing ? nullptr : new T; }
    QObject* createInstance(const QJSValueList&) const override { return createInstance(); }

private:
    bool m_makesNothing;
};

class KyIOTestFirstObjImporter : public KyImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("obj"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("obj"); }
    QString getDescription() const override { return QStringLiteral("First OBJ"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int read(const QString& filename, const KyFileIOSettings&) override;
};

class KyIOTestSecondObjImporter : public KyIOTestFirstObjImporter
{
    Q_OBJECT
public:
    QString getDescription() const override { return QStringLiteral("Second OBJ"); }

protected:
    unsigned int read(const QString& filename, const KyFileIOSettings&) override;
};

// An importer whose options dialog shows: with nothing to answer it, the dialog is cancelled.
class KyIOTestOptionsImporter : public KyIOTestFirstObjImporter
{
    Q_OBJECT
public:
    KyFileIOFrame* getOptionsFrame() const override;
};

// A geometry importer that makes no shape: the scene import still makes its object and node.
class KyIOTestGeometryImporter : public KyGeometryImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("geo"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("geo"); }
    QString getDescription() const override { return QStringLiteral("Test Geometry"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int read(const QString& filename, KyShape** shape, const KyFileIOSettings&) override;
};

// Writes "exported" to the file it is given.
class KyIOTestExporter : public KyExporter
{
    Q_OBJECT
public:
    KyIOTestExporter() : KyExporter(QStringLiteral("obj")) {}
    QString getDescription() const override { return QStringLiteral("Test Export"); }
    bool isFileExporter() const override { return true; }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    QString getPreIOErrorString() override { return KyIOTestControl::get().preIOError; }
    unsigned int write(const QString& filename, const KyFileIOSettings&) override;
};

// Saves a one-line script in the form asked for.
class KyIOTestSaveFilter : public KySaveFilter
{
    Q_OBJECT
public:
    KyIOTestSaveFilter() : KySaveFilter(QStringLiteral("Test Preset")) {}
    explicit KyIOTestSaveFilter(const QString& description) : KySaveFilter(description) {}
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    QString getPreIOErrorString() override { return KyIOTestControl::get().preIOError; }
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&) override;
};

// The same under another class name, so that a choice between the two shows.
class KyIOTestOtherSaveFilter : public KyIOTestSaveFilter
{
    Q_OBJECT
public:
    KyIOTestOtherSaveFilter() : KyIOTestSaveFilter(QStringLiteral("Other Preset")) {}
};

// Reads images with the toolkit.
class KyIOTestImageImporter : public KyImageImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("png"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("png"); }
    QString getDescription() const override { return QStringLiteral("Test PNG"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int read(const QString& filename, QImage& image, const KyFileIOSettings&) override;
};

// A node that notes each update the scene gives it.
class KyIOTestNode : public KyNode
{
    Q_OBJECT
public:
    using KyNode::update;
    void update(bool isRender) override;
};

// The code every test save filter writes.
inline QString kyIOTestPresetCode()
{
    return QStringLiteral("// test preset\nScene.getNumNodes();\n");
}

// Runs body in a started application with its main window.
void kyIOTestWithWindow(const std::function<void(KyMainWindow*)>& body);
// Runs action on the next modal dialog that opens.
void kyIOTestWhenModal(const std::function<void(QWidget*)>& action);
