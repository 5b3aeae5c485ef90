#pragma once

#include "kypz3importer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The importer with its import state open to the tests.
class KyPz3Probe : public KyPZ3Importer
{
public:
    unsigned int import(const QString& path);

    int handSide() const { return m_handSide; }
    int curFrame() const { return m_curFrame; }
    int fileKind() const { return m_fileKind; }
    ParseMode mode() const { return m_mode; }
    QList<ParseMode> modeStack() const { return m_modeStack; }
    bool keepAsking() const { return m_keepAsking; }
    bool hasOpenFile() const { return m_file != nullptr; }
    void warn(const QString& message) { reportWarning(message); }
    void setLocateFolder(const QString& folder) { m_locateFolder = folder; }
    QStringList searchFolders() const { return m_searchFolders; }
    QList<bool> searchFolderRoots() const { return m_searchFolderIsRoot; }
};

class KyNode;

namespace KyPz3Test {
// Adds the node to the scene under the name (also its label) and returns it.
KyNode* addNode(KyNode* node, const QString& name);
// Writes a file below the test's home (folders made as needed) and returns its path.
QString write(const QString& relativePath, const QByteArray& contents);
// The gzip tool's form of a file, written beside it under another name.
QString gzip(const QString& path, const QString& compressedName);
// The lines of the log written since the application object started.
QStringList logLines();
// The log lines that contain text, without the lines that record message boxes.
QStringList logLinesContaining(const QString& text);
// The message service's requests of a kind and caption since it was last cleared.
int countRequests(int kind, const QString& caption);
} // namespace KyPz3Test
