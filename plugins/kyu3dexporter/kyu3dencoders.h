#pragma once

#include "u3dstring.h"

#include "base/kyerrorcodes.h"

class KyGeometry;
class KyMaterial;
class KyNode;
class KyPolyMesh;
class KyShape;
class KySubDMesh;
class KyU3DOutFile;

// The encoders that turn one part of the scene into blocks of the file.
namespace KyU3DEncoders {

// What the dispatch does not know how to write.
constexpr unsigned int kyUnsupportedGeometry = KY_OPERATION_FAILED;

// The node chain of a model with its shaders, then its mesh resource; kyUnsupportedGeometry when
// the geometry is neither a polygon nor a subdivision mesh (what was declared stays).
unsigned int encodeModel(KyU3DOutFile& file, KyGeometry* geometry, KyShape* shape, const QString& name);
unsigned int encodeLight(KyNode* light, KyU3DOutFile& file);
unsigned int encodeView(KyNode* camera, KyU3DOutFile& file);
// Declares the lit texture shader and queues the material and its textures on first use.
unsigned int encodeMaterial(const U3DString& shaderName, const KyMaterial* material, KyU3DOutFile& file);
unsigned int encodePolyMesh(KyU3DOutFile& file, const U3DString& name, KyPolyMesh* mesh);
unsigned int encodeSubDMesh(KyU3DOutFile& file, const U3DString& name, KySubDMesh* mesh);
// The node's world transform turned from y-up to z-up, as 16 floats by rows.
void convertedTransform(const KyNode* node, float out[16]);

} // namespace KyU3DEncoders
