#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"

#include <QtCore/QString>

#include <memory>

class KyInFile;
class KyOutFile;

// Bulky model data that many scenes share (geometry, vertex maps, morph deltas) lives in a native
// file of its own next to the content; a scene refers to it by file name. Every storable in memory
// is listed in one table, so a scene that refers to a file already loaded shares the object
// instead of reading the file again. Storables are released through unref().
class KYCORE_EXPORT KyStorable : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
public:
    KyStorable();

    // Whether one loaded instance may serve every reference to its file.
    virtual bool isShareable() const;

    unsigned int loadFromFile();
    // The loaded storable of exactly that full file name, or null.
    static KyStorable* find(const QString& fileName);

    void setStorablePaths(const QString& path) override;
    // Ignores the writer it is given (whose folder only bounds where it may write) and writes
    // itself into its own file when that is needed.
    void save(KyOutFile* file) const override;

public slots:
    // Inline: a mesh marks itself changed for every vertex an importer adds.
    void markChanged() { m_changed = true; }
    virtual bool usesDeferredLoading() const;
    virtual QString getExtension() const = 0;
    virtual QString getFiletype() const = 0;
    virtual bool needsSave(const QString& fileName) const;
    bool hasChanged() const { return m_changed; }
    bool hasFilename() const;
    // The name as a scene stores it: relative to the content or Poser folder that holds it.
    QString getFilename() const;
    QString getFullFilename() const;
    int getFileVersion() const;
    bool fileExists() const;

signals:
    void unableToFindFile(const QString& file);

protected:
    ~KyStorable() override;
    void setFilename(const QString& fileName, bool mark);
    // The folder storable names start in: the first content folder, or the home folder's
    // "content" when none is mapped (never the file-system root).
    static QString storableFolder();
    // The full name of a file below the storable folder: folder, path and leaf, cleaned, since an
    // owner without a name adds an empty folder and "content//a.kso" would be stored as the
    // absolute "/a.kso" and not be found again.
    static QString storableFileName(const QString& path, const QString& leaf);
    // Names this storable, which has no file yet, as storableFileName(path, stem + suffix) when no
    // other object's file or storable holds that name, else with 2, 3, ... after the stem,
    // whichever is free first. The name stays claimed for this storable's first write, which
    // never replaces a file that appeared under it in the meantime.
    void claimFilename(const QString& path, const QString& stem, const QString& suffix);
    virtual void writeData(KyOutFile* file) const;

private:
    // The reader names the storables it makes for the files a scene refers to.
    friend class KyInFile;

    // Cleared by the const save once the file is written.
    mutable bool m_changed = false;
    struct Private;
    std::unique_ptr<Private> d;
};
