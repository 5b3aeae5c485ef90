#pragma once

#include "bonedynamicsdata.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QDomDocument;

// The stiffness of the bones by their labels, read from a stiffness file. One store serves the
// whole process: the posing tool, the panes and the model ask it for the stiffness of each bone.
class BoneDynamicsSet
{
public:
    // The stiffness every bone gets that no entry fits, until a file names another.
    static constexpr float initialDefaultStiffness = 25.0f;

    BoneDynamicsSet();
    ~BoneDynamicsSet();
    BoneDynamicsSet(const BoneDynamicsSet&) = delete;
    BoneDynamicsSet& operator=(const BoneDynamicsSet&) = delete;

    // The process's store, or null before the first reload made it.
    static BoneDynamicsSet* instance();
    // Makes the store when there is none, forgets its entries and reads the file: a relative
    // name lies in the Posivex folder and becomes the store's file name. False when the file
    // could not be read, which leaves the store without entries.
    static bool reload(const QString& name, bool relative);
    // The Posivex folder: where relative stiffness files, templates and pictures lie.
    static QString posivexFolder();
    // The document every stiffness file is parsed into.
    static QDomDocument& sharedDocument();

    // False, changing nothing, when the file cannot be opened or is not well-formed XML.
    bool load();
    // The first entry in file order whose base name the label contains, else one of whose
    // patterns matches in it, case-insensitively; the default stiffness when none fits.
    float stiffnessFor(const QString& label) const;
    // The process's store's stiffness for the label; the initial default while there is no store.
    static float storeStiffnessFor(const QString& label);

    QString getVersion() const;
    QString getFileName() const;
    QString getFullPath() const;
    void setFullPath(const QString& path);
    float getDefaultStiffness() const;
    const QList<BoneDynamicsData>& getEntries() const;
    void clear();

    // The number a text starts with, as the C library reads one; 0 when it starts with none.
    static float leadingNumber(const QString& text);

private:
    QString m_version;
    QString m_fileName = QStringLiteral("bipedDynamics.ksx");
    QString m_fullPath;
    float m_defaultStiffness = initialDefaultStiffness;
    QList<BoneDynamicsData> m_entries;
};
