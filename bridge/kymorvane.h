#pragma once

// The contract between the bridge library and the program that loads it. The host calls the two
// exported functions and then holds pointers to these interfaces: the order of their virtual
// functions, their argument and result types and the ownership rules are fixed, so nothing may be
// inserted, removed or reordered here. The header stands alone: it needs nothing of the core.
//
// Ownership: every interface pointer a getter returns is a new object that the host owns and frees
// with release() (or delete); its memory is the library's. Adapters do not keep core objects
// alive: they become invalid when the scene is cleared, another scene is loaded or the
// application is released. Getters by index answer null (or -1 for an index) outside their range.
//
// Text: labels are zero-terminated UTF-16 (const unsigned short*); a label stays valid until its
// adapter is released, a map file name until the same getter is called again. Names are
// zero-terminated 8-bit text that points into the core object.
//
// Values: positions float[3] in centimetres, y up; colours float[3], each 8-bit component / 255;
// rotations float[4], the quaternion's x, y, z, w; 4x4 matrices float[16]; a local scale float[9],
// the first three rows of the 3x3 matrix, row by row.

#include <cstddef>

#if defined(KY_BRIDGE_BUILD)
#define KYBX_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define KYBX_EXPORT extern "C"
#endif

// One float channel: its limits, its raw value (no controllers applied) and two flags.
struct KyBxChannelInfo
{
    float min;
    float max;
    float value;
    bool hidden;
    bool unlimited;
};

static_assert(offsetof(KyBxChannelInfo, min) == 0 && offsetof(KyBxChannelInfo, max) == 4
                  && offsetof(KyBxChannelInfo, value) == 8 && offsetof(KyBxChannelInfo, hidden) == 12
                  && offsetof(KyBxChannelInfo, unlimited) == 13,
              "the host reads the channel record by these offsets");

// A row of the core's vertex, normal and UV arrays.
typedef float KyBxVec3[3];
typedef float KyBxVec2[2];

class IKyBxAbstractInterface
{
public:
    virtual ~IKyBxAbstractInterface() {}
    // Deletes the object; the library frees what it allocated.
    virtual void release() = 0;
};

class IKyBxApp;
class IKyBxSkeleton;
class IKyBxBone;
class IKyBxPolyMesh;
class IKyBxPolygon;
class IKyBxMaterial;
class IKyBxPoserJoint;
class IKyBxPoserJointParam;
class IKyBxMorph;
class IKyBxMagnet;
class IKyBxPropertyGroup;
class IKyBxProperty;
class IKyBxERCLink;
class IKyBxCamera;
class IKyBxLight;
class IKyBxProp;

class IKyBxApp : public IKyBxAbstractInterface
{
public:
    virtual bool loadScene(const unsigned short* path) = 0;
    virtual void clearScene() = 0;
    virtual void setProgressCallback(void (*callback)(float)) = 0;
    virtual int getNumSkeletons() = 0;
    virtual IKyBxSkeleton* getSkeleton(int index) = 0;
    virtual int getNumCameras() = 0;
    virtual IKyBxCamera* getCamera(int index) = 0;
    virtual int getNumLights() = 0;
    virtual IKyBxLight* getLight(int index) = 0;
    virtual int getNumProps() = 0;
    virtual IKyBxProp* getProp(int index) = 0;
};

class IKyBxSkeleton : public IKyBxAbstractInterface
{
public:
    virtual bool isSame(IKyBxSkeleton* other) = 0;
    virtual const unsigned short* getLabel() = 0;
    virtual bool hasFollowTarget() = 0;
    virtual IKyBxSkeleton* getFollowTarget() = 0;
    virtual void getLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual int getNumBones() = 0;
    virtual IKyBxBone* getBone(int index) = 0;
    virtual int getNumChildBones() = 0;
    virtual IKyBxBone* getChildBone(int index) = 0;
    virtual int getNumWelds() = 0;
    virtual int getWeldBoneIndex(int weld) = 0;
    virtual int getWeldTargetIndex(int weld) = 0;
    virtual IKyBxPropertyGroup* getFirstPropertyGroup() = 0;
    virtual int getNumProperties() = 0;
    virtual IKyBxProperty* getProperty(int index) = 0;
    virtual int getNumChildProps() = 0;
    virtual IKyBxProp* getChildProp(int index) = 0;
    virtual void getOrigin(float pos[3]) = 0;
};

class IKyBxBone : public IKyBxAbstractInterface
{
public:
    virtual bool isSame(IKyBxBone* other) = 0;
    virtual const unsigned short* getLabel() = 0;
    virtual const char* getName() = 0;
    virtual bool isVisible() = 0;
    virtual IKyBxPolyMesh* getPolyMesh() = 0;
    virtual int getNumMaterials() = 0;
    virtual IKyBxMaterial* getMaterial(int index) = 0;
    virtual int getRotationOrder() = 0;
    virtual void getLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual void getOrientation(float rot[4]) = 0;
    virtual void getOrigin(float pos[3]) = 0;
    virtual void getEndPoint(float pos[3]) = 0;
    virtual bool getXTranslateInfo(KyBxChannelInfo* info) = 0;
    virtual bool getYTranslateInfo(KyBxChannelInfo* info) = 0;
    virtual bool getZTranslateInfo(KyBxChannelInfo* info) = 0;
    virtual bool getXRotateInfo(KyBxChannelInfo* info) = 0;
    virtual bool getYRotateInfo(KyBxChannelInfo* info) = 0;
    virtual bool getZRotateInfo(KyBxChannelInfo* info) = 0;
    virtual bool getScaleInfo(KyBxChannelInfo* info) = 0;
    virtual bool getXScaleInfo(KyBxChannelInfo* info) = 0;
    virtual bool getYScaleInfo(KyBxChannelInfo* info) = 0;
    virtual bool getZScaleInfo(KyBxChannelInfo* info) = 0;
    virtual IKyBxPoserJoint* getPoserJoint() = 0;
    virtual bool isDriverOf(IKyBxPoserJointParam* param) = 0;
    virtual bool drivesParentParam(IKyBxPoserJointParam* param) = 0;
    virtual int getNumChildBones() = 0;
    virtual IKyBxBone* getChildBone(int index) = 0;
    virtual IKyBxBone* getParentBone() = 0;
    virtual int getNumMorphs() = 0;
    virtual IKyBxMorph* getMorph(int index) = 0;
    virtual int getNumMagnets() = 0;
    virtual IKyBxMagnet* getMagnet(int index) = 0;
    virtual IKyBxPropertyGroup* getFirstPropertyGroup() = 0;
    virtual int getNumProperties() = 0;
    virtual IKyBxProperty* getProperty(int index) = 0;
    virtual int getNumChildProps() = 0;
    virtual IKyBxProp* getChildProp(int index) = 0;
    virtual bool isIKTarget() = 0;
};

class IKyBxPoserJoint : public IKyBxAbstractInterface
{
public:
    virtual bool isBendingOn() = 0;
    virtual int getNumParams() = 0;
    virtual IKyBxPoserJointParam* getParam(int index) = 0;
};

// The parameter types getParamType answers.
enum KyBxParamType { KyBxBendParam = 0, KyBxCurveParam = 1, KyBxTwistParam = 2, KyBxSmoothScaleParam = 3 };

class IKyBxPoserJointParam : public IKyBxAbstractInterface
{
public:
    virtual int getParamType() = 0;
    virtual bool isFlipped() = 0;
    virtual int getAxis() = 0;
    virtual bool applyMatrices() = 0;
    virtual void getStaticMatrix(float m[16]) = 0;
    virtual void getDynamicMatrix(float m[16]) = 0;
};

class IKyBxPoserBendParam : public IKyBxPoserJointParam
{
public:
    virtual bool applyAngles() = 0;
    virtual void getAngles(float* a, float* b, float* c, float* d) = 0;
    virtual bool applyBulges() = 0;
    virtual void getBulges(float* a, float* b, float* c, float* d) = 0;
};

class IKyBxPoserCurveParam : public IKyBxPoserJointParam
{
};

class IKyBxPoserTwistParam : public IKyBxPoserJointParam
{
public:
    virtual bool applyBlend() = 0;
    virtual void getBlendZone(float* start, float* end) = 0;
};

class IKyBxPoserSmoothScaleParam : public IKyBxPoserJointParam
{
public:
    virtual void getSmoothZones(float* a, float* b, float* c, float* d) = 0;
    virtual bool isLowValid() = 0;
    virtual bool isHighValid() = 0;
};

class IKyBxMorph : public IKyBxAbstractInterface
{
public:
    virtual const unsigned short* getLabel() = 0;
    virtual const char* getName() = 0;
    virtual bool getValueInfo(KyBxChannelInfo* info) = 0;
    virtual int getVertexCount() = 0;
    virtual int getNumDeltas() = 0;
    virtual void getDelta(int index, int* vertex, float delta[3]) = 0;
    virtual IKyBxPropertyGroup* getFirstPropertyGroup() = 0;
    virtual int getNumProperties() = 0;
    virtual IKyBxProperty* getProperty(int index) = 0;
};

class IKyBxMagnet : public IKyBxAbstractInterface
{
public:
    virtual const unsigned short* getLabel() = 0;
    virtual const char* getName() = 0;
    virtual const unsigned short* getBaseLabel() = 0;
    virtual const char* getBaseName() = 0;
    virtual const unsigned short* getZoneLabel() = 0;
    virtual const char* getZoneName() = 0;
    virtual int getRotationOrder() = 0;
    virtual int getBaseRotationOrder() = 0;
    virtual int getZoneRotationOrder() = 0;
    virtual void getOrientation(float rot[4]) = 0;
    virtual void getBaseOrientation(float rot[4]) = 0;
    virtual void getZoneOrientation(float rot[4]) = 0;
    virtual void getOffset(float v[3]) = 0;
    virtual void getBasePosition(float pos[3]) = 0;
    virtual void getZonePosition(float pos[3]) = 0;
    virtual void getLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual void getBaseLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual void getZoneLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual float getScale() = 0;
    virtual float getBaseScale() = 0;
    virtual float getZoneScale() = 0;
    virtual int getNumSplinePoints() = 0;
    virtual void getSplinePoint(int index, float xy[2]) = 0;
    virtual IKyBxProperty* getModifierProperty() = 0;
    virtual int getNumProperties() = 0;
    virtual IKyBxProperty* getProperty(int index) = 0;
    virtual int getNumZoneProperties() = 0;
    virtual IKyBxProperty* getZoneProperty(int index) = 0;
};

class IKyBxProp : public IKyBxAbstractInterface
{
public:
    virtual const unsigned short* getLabel() = 0;
    virtual IKyBxPolyMesh* getPolyMesh() = 0;
    virtual int getNumMaterials() = 0;
    virtual IKyBxMaterial* getMaterial(int index) = 0;
    virtual void getLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual void getOrientation(float rot[4]) = 0;
    virtual void getOrigin(float pos[3]) = 0;
    virtual int getNumChildProps() = 0;
    virtual IKyBxProp* getChildProp(int index) = 0;
};

// The arrays belong to the core mesh and stay valid while the scene is not changed.
class IKyBxPolyMesh : public IKyBxAbstractInterface
{
public:
    virtual int getNumVertices() = 0;
    virtual const KyBxVec3* getVertices() = 0;
    virtual const KyBxVec3* getNormals() = 0;
    virtual const KyBxVec2* getUVs() = 0;
    virtual int getNumTriangles() = 0;
    virtual IKyBxPolygon* getTriangle(int index) = 0;
    virtual int getNumQuads() = 0;
    virtual IKyBxPolygon* getQuad(int index) = 0;
    virtual int getNumPolygons() = 0;
    virtual IKyBxPolygon* getPolygon(int index) = 0;
};

class IKyBxPolygon : public IKyBxAbstractInterface
{
public:
    virtual int getNumVertices() = 0;
    virtual int getVertexIndex(int corner) = 0;
    virtual int getMaterialIndex() = 0;
    virtual int getUVIndex(int corner) = 0;
};

class IKyBxMaterial : public IKyBxAbstractInterface
{
public:
    virtual bool isSame(IKyBxMaterial* other) = 0;
    virtual const char* getName() = 0;
    virtual const unsigned short* getColorMapFile() = 0;
    virtual void getDiffuseColor(float rgb[3]) = 0;
    virtual bool hasSpecular() = 0;
    virtual void getSpecularColor(float rgb[3]) = 0;
    virtual bool hasReflection() = 0;
    virtual void getReflectionColor(float rgb[3]) = 0;
    virtual int getReflectionStrength() = 0;
    virtual bool hasGlossiness() = 0;
    virtual float getGlossiness() = 0;
    virtual const unsigned short* getBumpMapFile() = 0;
    virtual float getBumpStrength() = 0;
    virtual const unsigned short* getOpacityMapFile() = 0;
    virtual float getBaseOpacity() = 0;
};

class IKyBxPropertyGroup : public IKyBxAbstractInterface
{
public:
    virtual const char* getName() = 0;
    virtual IKyBxPropertyGroup* getNextSibling() = 0;
    virtual IKyBxPropertyGroup* getFirstChild() = 0;
    virtual int getNumProperties() = 0;
    virtual IKyBxProperty* getProperty(int index) = 0;
};

class IKyBxProperty : public IKyBxAbstractInterface
{
public:
    virtual const unsigned short* getLabel() = 0;
    virtual const char* getName() = 0;
    virtual bool getValueInfo(KyBxChannelInfo* info) = 0;
    virtual int getNumControllers() = 0;
    virtual IKyBxERCLink* getERCLink(int index) = 0;
    virtual int getId() = 0;
};

class IKyBxERCLink : public IKyBxAbstractInterface
{
public:
    virtual const char* getName() = 0;
    virtual float getAddend() = 0;
    virtual float getScalar() = 0;
    virtual int isDeltaAdd() = 0;
    virtual IKyBxProperty* getProperty() = 0;
};

class IKyBxCamera : public IKyBxAbstractInterface
{
public:
    virtual const unsigned short* getLabel() = 0;
    virtual float getFocalLength() = 0;
    virtual void getLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual void getOrientation(float rot[4]) = 0;
    virtual void getOrigin(float pos[3]) = 0;
    virtual int getNumChildProps() = 0;
    virtual IKyBxProp* getChildProp(int index) = 0;
};

// The light types getLightType answers.
enum KyBxLightType { KyBxDistantLight = 0, KyBxSpotLight = 1, KyBxPointLight = 2, KyBxOtherLight = 3 };

class IKyBxLight : public IKyBxAbstractInterface
{
public:
    virtual const unsigned short* getLabel() = 0;
    virtual bool isOn() = 0;
    virtual int getLightType() = 0;
    virtual void getLocalTransform(float pos[3], float rot[4], float scale[9]) = 0;
    virtual void getOrientation(float rot[4]) = 0;
    virtual void getOrigin(float pos[3]) = 0;
    virtual float getIntensity() = 0;
    virtual float getSpreadAngle() = 0;
    virtual void getColor(float rgb[3]) = 0;
    virtual int getNumChildProps() = 0;
    virtual IKyBxProp* getChildProp(int index) = 0;
};

// The two entry points. The version answers 102; the application is null when the core cannot
// start. Their types, for dlsym.
KYBX_EXPORT IKyBxApp* CreateIKyBxApp();
KYBX_EXPORT int GetWrapperVersion();
typedef IKyBxApp* (*KyBxCreateAppFunction)();
typedef int (*KyBxVersionFunction)();
