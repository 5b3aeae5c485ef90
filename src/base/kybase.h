#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class KyClassFactory;
class KyInFile;
class KyOutFile;

// Root of every model object. Adds to the Qt object the persistence protocol through which the
// native file reader and writer load and save an object section by section, a name-change signal,
// a checked cast by class name and the lookup of the factory that can re-create the object.
// Every concrete subclass declares Q_OBJECT: its class name is the key of its factory.
class KYCORE_EXPORT KyBase : public QObject
{
    Q_OBJECT
public:
    explicit KyBase(QObject* parent = nullptr, const char* name = nullptr);
    ~KyBase() override;

    // Sets the object name; only a real change emits nameChanged.
    virtual void setName(const char* name);

    // The persistence protocol; the base does nothing and finishLoad succeeds.
    virtual void startLoad(const KyInFile* file);
    virtual void loadSection(KyInFile* file, short sectionId);
    virtual unsigned int finishLoad(const KyInFile* file);
    virtual void postLoadFile(const KyInFile* file);
    virtual void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target);
    virtual void setStorablePaths(const QString& path);
    virtual void save(KyOutFile* file) const;

    bool iskindof(const char* className) const;
    QObject* qObject() { return this; }
    const QObject* qObject() const { return this; }
    // Throws "KyBase pointer cast assertion failed!" unless the object is of that class or derives
    // from it; setPointer overrides check what a file pointer designates with it.
    KyBase* assertCast(const char* className) const;
    // The factory registered under the object's most-derived class name, or null.
    const KyClassFactory* getClassFactory() const;

    // Makes any object a child of the process-wide persistent parent, taking it from its old
    // parent.
    static void makePersistent(QObject* object);
    // The one object named "PersistentParent"; it lives as long as the core library.
    static QObject* persistentParent();
    // Deletes the persistent parent's children. The application object calls it while the toolkit
    // application still exists, since widgets cannot be destroyed after that.
    static void deletePersistentChildren();

public slots:
    // For scripts, which hand over text: the name as setName(const char*) above takes it, in UTF-8.
    void setName(const QString& name);
    virtual void makePersistent();
    bool iskindof(const QString& className) const;
    QString getName() const;

signals:
    void nameChanged(const char* name);
};
