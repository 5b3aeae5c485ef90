#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// Names one content file independently of any folder object: a file of a folder by its name and
// the folder's path, a file of the content database by its row and full path.
class KYCORE_EXPORT KyContentLocation
{
public:
    KyContentLocation() = default;
    KyContentLocation(int contentIndex, int folderType, const QString& fileName, const QString& folderPath);

    // The file's row in the content database; -1 for a file that came from a folder.
    int getContentIndex() const { return m_contentIndex; }
    void setContentIndex(int index) { m_contentIndex = index; }
    // The kind of the file's folder; 0 when it has none.
    int getFolderType() const { return m_folderType; }
    void setFolderType(int type) { m_folderType = type; }
    // The file's name when it has a folder, else its full path.
    QString getFileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    // The full path of the file's folder; empty when it has none.
    QString getFolderPath() const { return m_folderPath; }
    void setFolderPath(const QString& path) { m_folderPath = path; }
    // The file's full path: folder path and name, or the name alone where it holds the full path.
    QString getFullPath() const
    {
        return m_folderPath.isEmpty() ? m_fileName : m_folderPath + QLatin1Char('/') + m_fileName;
    }

    bool operator==(const KyContentLocation& other) const = default;

private:
    int m_contentIndex = -1;
    int m_folderType = 0;
    QString m_fileName;
    QString m_folderPath;
};
