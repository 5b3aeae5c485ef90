#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QObject>
#include <QtCore/QString>

class KyApp;
class KyClassFactory;

// The description of one plug-in library: its one static KyPlugin, which its entry point
// getPluginDefinition() returns, names the plug-in and lists its class factories. A plug-in
// overrides startup() and shutdown() to act once the application is up and before it goes down.
class KYCORE_EXPORT KyPlugin : public QObject
{
    Q_OBJECT
public:
    KyPlugin(const QString& name, const QString& author, const QString& description,
             unsigned long version);
    ~KyPlugin() override;

    // Appends a factory; the plug-in's factories call it as they are constructed.
    void addClassFactory(KyClassFactory* factory);
    QListIterator<KyClassFactory*> getFactories() const;

public slots:
    QString getName() const;
    QString getDescription() const;
    QString getAuthor() const;
    QString getFilename() const;
    // Four bytes from the most significant: major, minor, revision, build.
    unsigned long getVersion() const;
    QString getVersionString() const;

protected:
    virtual void startup();
    virtual void shutdown();

    void setFileName(const QString& fileName);
    void setDescription(const QString& description);
    void setAuthor(const QString& author);
    void setVersion(unsigned long version);

private:
    friend class KyApp;
    struct Private;
    Private* d;
};

// The two entry points every plug-in library exports, resolved by name.
extern "C" {
typedef int (*KyPluginSDKVersionFunction)();
typedef KyPlugin* (*KyPluginDefinitionFunction)();
}

// The plug-in interface version the core accepts.
constexpr int KY_PLUGIN_SDK_VERSION = 0x02000000;
