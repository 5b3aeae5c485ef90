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
    float version() const { return m_version; }
    QList<KyLight*> lights() const { return m_lights; }
    QList<KyBasicCamera*> cameras() const { return m_cameras; }
    int geometryReads() const { return int(m_geomItems.size()); }
    int textureCount() const { return int(m_textures.size()); }
    QList<KyPz3LinkParm> linkParms() const { return m_linkParms; }
    int limitsAnswer() const { return m_limitsAnswer; }
    // A key of a transform channel of that component, filed as a keys block files it.
    void addKey(TransformComponent component, int frame, float value, int code)
    {
        m_transformComponent = component;
        addTransformKey(frame, value, code);
    }
    std::vector<Pz3Key> transformKeys() const { return m_transformKeys; }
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

// The tests' Poser content folder below the home, made the content manager's only one.
QString usePoserFolder();
// Writes a file below the Poser content folder and returns its path.
QString writeContent(const QString& runtimePath, const QByteArray& contents);
// ":Runtime:Geometries:man:man.obj": 300 vertices; the groups hip (two triangles in "skin"),
// chest (a quad in "skin", a triangle in "shirt") and head (three triangles in "skin").
QString writeMan();
// ":Runtime:Geometries:props:ball.obj": 8 vertices, one quad each side of y = 0, the one below in
// "red", the one above in "blue".
QString writeBall();
// A figure over man.obj: the actors BODY, hip, chest and head of figure index, named and then
// given their bodies (hip below BODY, chest below hip, head below chest; origins, end points,
// orientations and groups), and a figure block with its root and the material "skin".
// bodyExtra goes at the end of every bone's body, figureExtra at the end of the figure block.
QByteArray manFigure(int index = 1, const QByteArray& bodyExtra = {}, const QByteArray& figureExtra = {});
} // namespace KyPz3Test
