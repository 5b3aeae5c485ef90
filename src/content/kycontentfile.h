#pragma once

#include "base/kycoreexport.h"
#include "base/kyrefcounteditem.h"
#include "base/kytsharedpointer.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <memory>

class KyContentFolder;

// One loadable file of the content library: an entry of a folder's file list, or a file that the
// content database names by its full path. Its thumbnail is the picture saved beside it.
class KYCORE_EXPORT KyContentFile : public QObject, public KyRefCountedItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ getName)
    Q_PROPERTY(QString label READ getLabel)
    Q_PROPERTY(QString fullPath READ getFullPath)
    Q_PROPERTY(QPixmap icon READ getIcon)
    Q_PROPERTY(QPixmap smallIcon READ getSmallIcon)
    Q_PROPERTY(bool isNative READ isNative)
    Q_PROPERTY(bool isScript READ isScript)
    Q_PROPERTY(bool canDelete READ canDelete)
    Q_PROPERTY(bool canRename READ canRename)

public:
    // Entries are linked after previous, when there is one.
    KyContentFile(const QString& name, KyContentFolder* folder, KyContentFile* previous);
    KyContentFile(int contentIndex, const QString& path, KyContentFile* previous);
    KyContentFile(int contentIndex, bool isNew, const QString& path, KyContentFile* previous);
    ~KyContentFile() override;

    QString getName() const;
    int getContentIndex() const;
    bool isNew() const;
    void setNew(bool isNew);

    QString getFullPath() const;
    // The name without its extension.
    QString getLabel() const;
    // The thumbnail, at most 91 x 91; the style's no-image picture when there is none.
    QPixmap getIcon() const;
    // The same within 30 x 30.
    QPixmap getSmallIcon() const;
    bool isNative() const;
    bool isScript() const;
    bool canDelete() const { return true; }
    bool canRename() const { return true; }

public slots:
    // Removes the file and its thumbnails; the entry stays until its folder is refreshed.
    bool deleteFile();
    // Gives the file, and its thumbnails, a new base name in the same folder.
    bool rename(const QString& newName);
    // Reads the thumbnail again; the old one stays when none is found.
    void reloadIcon();
    KyContentFolder* getFolder() const;
    KyContentFile* getNext() const;

private:
    void link(KyContentFile* previous);
    bool loadPngIcon(const QString& path);
    bool loadRsrIcon(const QString& path);
    // The picture beside the file, else the thumbnail of its resource file.
    bool loadIcon(const QString& path);

    struct Private;
    std::unique_ptr<Private> d;
};

using KyContentFilePtr = KyTSharedPointer<KyContentFile>;
