#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class KyAppSettingsMgr;
class KyClassFactory;
class KySaveFilter;

// Saves parts of the scene as preset scripts (poses, characters, materials, lights, cameras)
// through the save filters the plug-ins provide: interactively with the choice of script form, or
// from a script. Every filter it makes is deleted before it returns.
class KYCORE_EXPORT KySaveFilterMgr : public QObject
{
    Q_OBJECT
    friend class KyApp;

public:
    // The script forms, with the values of KyScript's.
    enum ScriptFileMode { UseExtension = 0, TextScriptFile = 1, KAVScriptFile = 2, EncKAVScriptFile = 3 };
    Q_ENUM(ScriptFileMode)

    ~KySaveFilterMgr() override;

    // Factories are handed over (routed by their base class) before or after the manager exists;
    // a factory handed over twice stands twice.
    static void addClass(const KyClassFactory* factory);
    static const QList<const KyClassFactory*>& getClasses();

    static int getNumFilters();
    // The filter's description, or an empty string.
    static QString getFilterName(int i);
    // The caller owns the filter.
    static KySaveFilter* getFilter(int i);
    // The index of the first factory of that class, else -1.
    static int findFilter(const QString& className);

public slots:
    // With an empty filter name the user picks the filter from a list. Modes outside 0 to 3 are
    // refused.
    unsigned int writeFile(int mode, const QString& fileName, const QString& filterName = QString());
    // The "Filtered Save" dialog in dir (the load/save folder when empty), asking again while an
    // overwrite is declined; the chosen script form is remembered in "ScriptSaveType".
    unsigned int doSave(int filterIndex, QString dir = QString());
    // The folder of the last file written through writeFile().
    QString getSavePath() const;

private:
    explicit KySaveFilterMgr(KyAppSettingsMgr* settings);

    struct Private;
    std::unique_ptr<Private> d;
};
