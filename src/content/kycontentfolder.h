#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsharedpointer.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>

#include <memory>

class KyContentFile;

// One folder of a mapped directory's tree. The lists of sub-folders and files are read from the
// disk only when a view opens them, and the update checks look at the loaded lists alone, so a
// large library costs nothing until it is browsed. A root's name is the mapped directory's path;
// every other folder's name is its directory name.
class KYCORE_EXPORT KyContentFolder : public KyBase, public KyRefCountedItem
{
    Q_OBJECT
    Q_PROPERTY(QString fullPath READ getFullPath)
    Q_PROPERTY(QString label READ getLabel)
    Q_PROPERTY(QPixmap icon READ getIcon)
    Q_PROPERTY(QString folderName READ getFolderName)
    Q_PROPERTY(int folderType READ getFolderTypeValue)
    Q_PROPERTY(bool foldersAreLoaded READ foldersAreLoaded)
    Q_PROPERTY(bool filesAreLoaded READ filesAreLoaded)
    Q_PROPERTY(bool canAddSubFolder READ canAddSubFolder)
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canRename READ canRename)

public:
    enum FolderType { NATIVE_TYPE = 0, POSER_TYPE = 1, IMPORT_TYPE = 2 };
    Q_ENUM(FolderType)

    KyContentFolder(const QString& name, FolderType type, KyContentFolder* parent);
    ~KyContentFolder() override;

    QString getFolderName() const;
    FolderType getFolderType() const;
    bool foldersAreLoaded() const;
    bool filesAreLoaded() const;

    QString getFullPath() const;
    QString getLabel() const;
    QPixmap getIcon() const;

    void loadFolders();
    void loadFiles();
    void unloadFolders();
    void unloadFiles();
    // Whether the disk lists other names than the loaded entries; false for a list never loaded.
    // When true and fresh is not null, fresh receives the disk's list.
    bool foldersNeedUpdate(QStringList* fresh);
    bool filesNeedUpdate(QStringList* fresh);

    bool canAddSubFolder() const;
    bool canDelete() const;
    bool canRename() const;
    bool containsFile(const QString& name) const;
    // Whether a name is one plain component that stays inside its folder: not empty, not "." or
    // "..", without "/" or "\\".
    static bool isPlainName(const QString& name);
    // The labels under which roots are shown side by side: each root's own label, and for roots
    // that share one, the folders above it that tell them apart ("content (a)", "content (b)"),
    // or the whole path when nothing shorter does. In the order of the roots given.
    static QStringList distinctLabels(const QList<KyContentFolder*>& roots);

public slots:
    void refresh();
    // Reloads the lists whose names changed on disk; true when the sub-folder list changed.
    bool refresh(bool reloadIcons);
    KyContentFolder* getParent() const;
    KyContentFolder* getFirstFolder() const;
    KyContentFolder* getFirstHiddenFolder() const;
    KyContentFolder* getNext() const;
    KyContentFile* getFirstFile() const;
    KyContentFile* getFirstHiddenFile() const;

    bool canMoveFile(KyContentFile* file) const;
    bool canMoveFiles(const QList<KyTSharedPointer<KyContentFile>>& files) const;
    // Copies the file and its thumbnails into this folder; the next refresh shows it.
    bool copyFile(KyContentFile* file);
    bool copyFiles(const QList<KyTSharedPointer<KyContentFile>>& files);
    // A copy whose source, with its thumbnails, is then removed.
    bool moveFile(KyContentFile* file);
    bool moveFiles(const QList<KyTSharedPointer<KyContentFile>>& files);
    bool addSubFolder(const QString& folderName);
    // Removes the directory with everything in it; never a root or a Poser library folder.
    bool deleteFolder();
    bool rename(const QString& newName);

signals:
    void addedFolder(KyContentFolder* folder);
    void removedFolder(KyContentFolder* folder);
    void folderListChanged();
    void fileListChanged();

private:
    int getFolderTypeValue() const { return int(getFolderType()); }
    void setNext(KyContentFolder* next);
    bool isRoot() const;
    bool isPoserLibrary() const;
    // Whether the file lies in this folder's directory.
    bool isFolderOf(KyContentFile* file) const;
    QStringList listFolders(bool sorted) const;
    QStringList listFiles(bool sorted) const;
    void fillFolders(const QStringList& names);
    void fillFiles(const QStringList& names);

    struct Private;
    std::unique_ptr<Private> d;
};
