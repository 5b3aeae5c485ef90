#pragma once

#include "base/kytimerange.h"
#include "fileio/kysavefilter.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>

class KyElement;
class KyProperty;

// Saves items of the scene's own lists (cameras or lights) as a preset that removes items from
// the scene, makes the saved ones anew under their labels and gives them the saved values or
// keys. The two filters differ in their names, in the classes they make without a guard, and in
// what a light writes beyond the shared lines.
class KyScenePresetFilter : public KySaveFilter
{
    Q_OBJECT
public:
    // Left by the last options page for the writers of later saves; one for each kind of item.
    struct Shared
    {
        bool itemsSelected = false;
        KyTimeRange range{0, 0};
    };

    // The names a kind of item goes by, in the settings, the page and the generated script.
    struct Kind
    {
        const char* group;
        const char* fileType;
        const char* library;
        const char* library2;
        const char* removed;
        const char* saved;
        const char* loopVariable;
        const char* createFunction;
        const char* buildFunction;
        const char* indexName;
        // The saved class name of the entry being built, and how an unknown one is printed.
        const char* entryClass;
        const char* unknownTypePrint;
        const char* reportText;
        // Made without a guard: the core's own classes of the kind.
        QStringList plainClasses;
    };

    ~KyScenePresetFilter() override;

    void getDefaultOptions(KyFileIOSettings& options) const override;

    // A label less a trailing "(digits)" and the one space before it.
    static QString trimmedLabel(const QString& label);
    // "SaveAll" and "SaveCurFrame" of the group, with the defaults the caller reads them with.
    static void readFlags(const char* group, bool saveAllDefault, bool& saveAll, bool& currentFrameOnly);

protected:
    KyScenePresetFilter(const QString& description, const Kind& kind, Shared& shared);

    virtual int sceneCount() const = 0;
    virtual QList<KyElement*> sceneItems(bool all) const = 0;
    virtual QString emptySceneText() const = 0;
    // A class with creation code of its own, at two tabs alone or as a case at three; null else.
    virtual QString ownCreation(const QString& className, bool asCase) const;
    virtual bool writesReport(const QStringList& classNames) const;
    // What an entry sets before it is built.
    virtual QString entryPrelude(const KyElement* element) const;
    // Lines written ahead of the property's own line.
    virtual QStringList propertyPrelude(const KyProperty* property) const;

    QString getPreIOErrorString() override;
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                       const KyFileIOSettings& options) override;

private:
    void addCreation(KyScript& script) const;
    QString guarded(const QString& className, int tabs) const;

    struct Private;
    std::unique_ptr<Private> d;
};
