#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class IKyBxApp;
class KyNode;

// The scene the bridge's tests read: a prop with child props and two materials, a multi-face
// mesh, cameras, one light of each kind and a figure of meshes with a weld and a morph. Built
// into the core's scene and saved in a folder whose name is not ASCII.
namespace KyBridgeScene {
// Builds the scene into kyScene and saves it; the path of the file, empty when the save failed.
QString build(const QString& folder);
// The file name as the host hands it over.
std::u16string utf16(const QString& path);
// What the core reports about the loaded scene, in the host's lines.
QStringList expectedLines();
} // namespace KyBridgeScene
