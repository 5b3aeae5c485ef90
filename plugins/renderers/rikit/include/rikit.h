/*
 * Declares the C interface of a RenderMan-style renderer: scalar and array types, error codes,
 * standard tokens, the Ri calls that describe and render a scene, and the Slo_ shader query. Apart
 * from RiContext-like handles none of these calls takes a state argument, so blocks, graphics
 * state and the queried shader live inside the library and the order of calls carries meaning.
 * Options come before RiWorldBegin, geometry between RiWorldBegin and RiWorldEnd, and a block is
 * closed by its matching End. A query is a separate sequence from Slo_SetPath and Slo_SetShader to
 * Slo_EndShader. Ky3DelightDll forwards its Ki and KSlo_ calls to these, so signatures, enum
 * values and record layout must stay in step with its header.
 */
#pragma once
// rikit: a RenderMan-interface renderer. Either writes a scene description (RiBegin with a file
// name) or renders in process (RiBegin(RI_NULL)) through display drivers loaded by path.
// Also answers shader queries (Slo_) on the descriptions that shaderdl writes.

#ifdef __cplusplus
extern "C" {
#endif

// Keeps a symbol visible to programs that link or load the library even when it is built with
// hidden visibility.
#define RIKIT_EXPORT __attribute__((visibility("default")))

typedef short RtBoolean;
typedef int RtInt;
typedef float RtFloat;
// Not const, so C++ callers need a cast or a writable buffer to pass a string literal.
typedef char* RtToken;
// As a parameter this array type decays to RtFloat*, so the compiler checks no length: a caller
// holding a plain float* must make sure three floats are behind it.
typedef RtFloat RtColor[3];
typedef RtFloat RtPoint[3];
typedef RtFloat RtVector[3];
typedef RtFloat RtNormal[3];
typedef RtFloat RtHpoint[4];
// Points are row vectors in RenderMan, so a translation sits in the last row, elements [3][0] to
// [3][2]. As a parameter it is the same type as float[4][4].
typedef RtFloat RtMatrix[4][4];
typedef RtFloat RtBasis[4][4];
// The order is xmin, xmax, ymin, ymax, zmin, zmax, not a minimum corner followed by a maximum
// corner.
typedef RtFloat RtBound[6];
typedef char* RtString;
typedef void* RtPointer;
typedef void RtVoid;
typedef RtFloat (*RtFilterFunc)(RtFloat, RtFloat, RtFloat, RtFloat);
// There is no user pointer, so a handler that needs an object has to reach it through static or
// global data.
typedef RtVoid (*RtErrorHandler)(RtInt code, RtInt severity, char* message);
typedef RtVoid (*RtProcSubdivFunc)(RtPointer, RtFloat);
typedef RtVoid (*RtProcFreeFunc)(RtPointer);
typedef RtVoid (*RtArchiveCallback)(RtToken, char*, ...);
// The three handle types are all void*, so the compiler will not catch a light handle passed where
// an object or context handle belongs.
typedef RtPointer RtObjectHandle;
typedef RtPointer RtLightHandle;
typedef RtPointer RtContextHandle;

#define RI_FALSE 0
#define RI_TRUE 1
// A large finite float, not an IEEE infinity: isinf() is false for it, and multiplying by 4 gives
// 4e38, which overflows a float (maximum about 3.4e38).
#define RI_INFINITY 1.0e38f
// Useful only close to zero: floats near 1 are about 1.2e-7 apart, so 1.0f + RI_EPSILON is still
// 1.0f.
#define RI_EPSILON 1.0e-10f
// Also ends the argument list of the calls with dots. The cast matters there: a bare 0 would be
// passed as an int, which is narrower than a pointer on 64-bit platforms.
#define RI_NULL ((RtToken)0)

/* Error codes */
#define RIE_NOERROR 0
// The codes run in groups with gaps (1 to 6, 11 to 14, 23 to 30, 41 to 47, 61), so use a switch,
// or 62 slots for a table indexed by code.
#define RIE_NOMEM 1
#define RIE_SYSTEM 2
#define RIE_NOFILE 3
#define RIE_BADFILE 4
#define RIE_VERSION 5
#define RIE_DISKFULL 6
#define RIE_INCAPABLE 11
#define RIE_UNIMPLEMENT 12
#define RIE_LIMIT 13
#define RIE_BUG 14
#define RIE_NOTSTARTED 23
#define RIE_NESTING 24
#define RIE_NOTOPTIONS 25
#define RIE_NOTATTRIBS 26
#define RIE_NOTPRIMS 27
#define RIE_ILLSTATE 28
#define RIE_BADMOTION 29
#define RIE_BADSOLID 30
#define RIE_BADTOKEN 41
#define RIE_RANGE 42
#define RIE_CONSISTENCY 43
#define RIE_BADHANDLE 44
#define RIE_NOSHADER 45
#define RIE_MISSINGDATA 46
#define RIE_SYNTAX 47
#define RIE_MATH 61

/* Severities */
#define RIE_INFO 0
// Severities rise with the number, so a handler can use a threshold: severity >= RIE_ERROR selects
// 2 and 3.
#define RIE_WARNING 1
#define RIE_ERROR 2
#define RIE_SEVERE 3

/* Standard tokens */
extern RIKIT_EXPORT RtToken RI_FRAMEBUFFER, RI_FILE, RI_RGB, RI_RGBA, RI_RGBZ, RI_RGBAZ, RI_A, RI_Z, RI_AZ,
    RI_PERSPECTIVE, RI_ORTHOGRAPHIC, RI_HIDDEN, RI_PAINT, RI_CONSTANT, RI_SMOOTH, RI_FLATNESS, RI_FOV,
    RI_AMBIENTLIGHT, RI_POINTLIGHT, RI_DISTANTLIGHT, RI_SPOTLIGHT, RI_INTENSITY, RI_LIGHTCOLOR, RI_FROM, RI_TO,
    RI_CONEANGLE, RI_CONEDELTAANGLE, RI_BEAMDISTRIBUTION, RI_MATTE, RI_METAL, RI_PLASTIC, RI_KA, RI_KD, RI_KS,
    RI_ROUGHNESS, RI_SPECULARCOLOR, RI_BACKGROUND, RI_P, RI_PZ, RI_PW, RI_N, RI_NP, RI_CS, RI_OS, RI_S, RI_T,
    RI_ST, RI_BILINEAR, RI_BICUBIC, RI_LINEAR, RI_CUBIC, RI_PRIMITIVE, RI_INTERSECTION, RI_UNION, RI_DIFFERENCE,
    RI_PERIODIC, RI_NONPERIODIC, RI_CLAMP, RI_BLACK, RI_IGNORE, RI_PRINT, RI_ABORT, RI_HANDLER, RI_ORIGIN,
    RI_IDENTIFIER, RI_NAME, RI_COMMENT, RI_STRUCTURE, RI_VERBATIM, RI_WIDTH, RI_CONSTANTWIDTH, RI_CURRENT,
    RI_WORLD, RI_OBJECT, RI_SHADER, RI_CAMERA, RI_SCREEN, RI_RASTER, RI_NDC, RI_INSIDE, RI_OUTSIDE, RI_LH, RI_RH;

// Each basis belongs with its step below, and RiBasis takes both; changing one without the other
// makes the segments join at the wrong control points.
extern RIKIT_EXPORT RtBasis RiBezierBasis, RiBSplineBasis, RiCatmullRomBasis, RiHermiteBasis, RiPowerBasis;

// A step is how many control points to advance to the next cubic segment. Seven points in a
// nonperiodic Bezier curve give (7 - 4) / 3 + 1 = 2 segments; with the B-spline step of 1 they
// give 4.
#define RI_BEZIERSTEP ((RtInt)3)
#define RI_BSPLINESTEP ((RtInt)1)
#define RI_CATMULLROMSTEP ((RtInt)1)
#define RI_HERMITESTEP ((RtInt)2)
#define RI_POWERSTEP ((RtInt)4)

/* Filters */
RIKIT_EXPORT RtFloat RiBoxFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
// The filters share the RtFilterFunc signature, so their addresses can go straight to
// RiPixelFilter and the texture calls.
RIKIT_EXPORT RtFloat RiTriangleFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
RIKIT_EXPORT RtFloat RiCatmullRomFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
RIKIT_EXPORT RtFloat RiGaussianFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
RIKIT_EXPORT RtFloat RiSincFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
RIKIT_EXPORT RtFloat RiBesselFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
RIKIT_EXPORT RtFloat RiBlackmanHarrisFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);
RIKIT_EXPORT RtFloat RiMitchellFilter(RtFloat x, RtFloat y, RtFloat xwidth, RtFloat ywidth);

/* Error handlers */
RIKIT_EXPORT RtVoid RiErrorIgnore(RtInt code, RtInt severity, char* message);
// Has the RtErrorHandler signature like its two neighbours, so it can be installed with
// RiErrorHandler or called from a handler of one's own.
RIKIT_EXPORT RtVoid RiErrorPrint(RtInt code, RtInt severity, char* message);
RIKIT_EXPORT RtVoid RiErrorAbort(RtInt code, RtInt severity, char* message);

/* Context and blocks */
RIKIT_EXPORT RtVoid RiBegin(RtToken name);
RIKIT_EXPORT RtVoid RiEnd(void);
RIKIT_EXPORT RtVoid RiFrameBegin(RtInt frame);
RIKIT_EXPORT RtVoid RiFrameEnd(void);
// Freezes the options and takes the current transformation as world to camera, then starts the
// world at identity. Camera transforms must therefore come before this call and object transforms
// after it.
RIKIT_EXPORT RtVoid RiWorldBegin(void);
RIKIT_EXPORT RtVoid RiWorldEnd(void);
// Saves the whole attribute state, the transformation included; RiTransformBegin saves the
// transformation alone, so colours and shaders set inside a transform block outlast it.
RIKIT_EXPORT RtVoid RiAttributeBegin(void);
RIKIT_EXPORT RtVoid RiAttributeEnd(void);
RIKIT_EXPORT RtVoid RiTransformBegin(void);
RIKIT_EXPORT RtVoid RiTransformEnd(void);
RIKIT_EXPORT RtVoid RiSolidBegin(RtToken operation);
RIKIT_EXPORT RtVoid RiSolidEnd(void);
// Must be followed by n calls of the same kind, one for each time, before RiMotionEnd. With times
// 0 and 1, two RiTranslate calls give the position at each end of the movement.
RIKIT_EXPORT RtVoid RiMotionBeginV(RtInt n, RtFloat times[]);
// Floats passed through the dots arrive as doubles by C's promotion rules, so the receiving side
// has to read them as double.
RIKIT_EXPORT RtVoid RiMotionBegin(RtInt n, ...);
RIKIT_EXPORT RtVoid RiMotionEnd(void);
// Gives a parameter name its storage class and type, which tells the library how many values to
// read behind that name's pointer in later parameter lists.
RIKIT_EXPORT RtToken RiDeclare(char* name, char* declaration);
RIKIT_EXPORT RtVoid RiErrorHandler(RtErrorHandler handler);

/* Options */
RIKIT_EXPORT RtVoid RiFormat(RtInt xres, RtInt yres, RtFloat aspect);
RIKIT_EXPORT RtVoid RiFrameAspectRatio(RtFloat aspect);
RIKIT_EXPORT RtVoid RiScreenWindow(RtFloat left, RtFloat right, RtFloat bottom, RtFloat top);
// The limits are fractions of the frame from 0 to 1, not pixels: on a 640 pixel wide image 0.25 to
// 0.5 covers columns 160 to 319.
RIKIT_EXPORT RtVoid RiCropWindow(RtFloat xmin, RtFloat xmax, RtFloat ymin, RtFloat ymax);
// In the V calls tokens[i] names the parameter whose data values[i] points to, for i from 0 to n -
// 1. Even a single float is passed by address, and both arrays need n entries.
RIKIT_EXPORT RtVoid RiProjectionV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiProjection(RtToken name, ...);
RIKIT_EXPORT RtVoid RiClipping(RtFloat hither, RtFloat yon);
RIKIT_EXPORT RtVoid RiDepthOfField(RtFloat fstop, RtFloat focallength, RtFloat focaldistance);
RIKIT_EXPORT RtVoid RiShutter(RtFloat min, RtFloat max);
RIKIT_EXPORT RtVoid RiPixelVariance(RtFloat variation);
RIKIT_EXPORT RtVoid RiPixelSamples(RtFloat xsamples, RtFloat ysamples);
RIKIT_EXPORT RtVoid RiPixelFilter(RtFilterFunc filterfunc, RtFloat xwidth, RtFloat ywidth);
// Colour becomes (colour * gain) to the power 1 / gamma: 0.25 with gain 1 and gamma 2 comes out as
// 0.5.
RIKIT_EXPORT RtVoid RiExposure(RtFloat gain, RtFloat gamma);
RIKIT_EXPORT RtVoid RiImagerV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiImager(RtToken name, ...);
// Scales by one, adds dither, rounds and clamps to min and max: with one and max at 255 and no
// dither, 0.5 gives 127.5 and is stored as 128. Passing 0 for one leaves the values as floats.
RIKIT_EXPORT RtVoid RiQuantize(RtToken type, RtInt one, RtInt min, RtInt max, RtFloat ditheramplitude);
RIKIT_EXPORT RtVoid RiDisplayV(char* name, RtToken type, RtToken mode, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiDisplay(char* name, RtToken type, RtToken mode, ...);
RIKIT_EXPORT RtVoid RiHiderV(RtToken type, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiHider(RtToken type, ...);
// nRGB holds n rows of 3 floats and RGBn holds 3 rows of n. Afterwards colours have n components,
// so RtColor's three floats are enough only while n is at most 3.
RIKIT_EXPORT RtVoid RiColorSamples(RtInt n, RtFloat nRGB[], RtFloat RGBn[]);
RIKIT_EXPORT RtVoid RiRelativeDetail(RtFloat relativedetail);
RIKIT_EXPORT RtVoid RiOptionV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiOption(RtToken name, ...);

/* Attributes */
RIKIT_EXPORT RtVoid RiColor(RtColor color);
RIKIT_EXPORT RtVoid RiOpacity(RtColor color);
RIKIT_EXPORT RtVoid RiTextureCoordinates(RtFloat s1, RtFloat t1, RtFloat s2, RtFloat t2, RtFloat s3, RtFloat t3,
                                         RtFloat s4, RtFloat t4);
// The handle is what RiIlluminate needs to switch the light on or off, so keep it if the light is
// to be controlled later.
RIKIT_EXPORT RtLightHandle RiLightSourceV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtLightHandle RiLightSource(RtToken name, ...);
RIKIT_EXPORT RtLightHandle RiAreaLightSourceV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtLightHandle RiAreaLightSource(RtToken name, ...);
RIKIT_EXPORT RtVoid RiIlluminate(RtLightHandle light, RtBoolean onoff);
RIKIT_EXPORT RtVoid RiSurfaceV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiSurface(RtToken name, ...);
RIKIT_EXPORT RtVoid RiAtmosphereV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiAtmosphere(RtToken name, ...);
RIKIT_EXPORT RtVoid RiInteriorV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiInterior(RtToken name, ...);
RIKIT_EXPORT RtVoid RiExteriorV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiExterior(RtToken name, ...);
RIKIT_EXPORT RtVoid RiDisplacementV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiDisplacement(RtToken name, ...);
// An area in pixels, not a length: 0.25 asks for about four shading samples per pixel, so smaller
// values cost more.
RIKIT_EXPORT RtVoid RiShadingRate(RtFloat size);
RIKIT_EXPORT RtVoid RiShadingInterpolation(RtToken type);
RIKIT_EXPORT RtVoid RiMatte(RtBoolean onoff);
RIKIT_EXPORT RtVoid RiBound(RtBound bound);
RIKIT_EXPORT RtVoid RiDetail(RtBound bound);
// The four values must not decrease from first to last; RI_INFINITY as the last leaves the upper
// end open.
RIKIT_EXPORT RtVoid RiDetailRange(RtFloat minvisible, RtFloat lowertransition, RtFloat uppertransition,
                                  RtFloat maxvisible);
RIKIT_EXPORT RtVoid RiGeometricApproximation(RtToken type, RtFloat value);
RIKIT_EXPORT RtVoid RiOrientation(RtToken orientation);
RIKIT_EXPORT RtVoid RiReverseOrientation(void);
RIKIT_EXPORT RtVoid RiSides(RtInt nsides);
RIKIT_EXPORT RtVoid RiAttributeV(RtToken name, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiAttribute(RtToken name, ...);

/* Transformations */
RIKIT_EXPORT RtVoid RiIdentity(void);
// Replaces the current transformation, whereas RiConcatTransform and the calls after it combine
// with it. Of several combined calls, the last one made before a primitive acts on its points
// first.
RIKIT_EXPORT RtVoid RiTransform(RtMatrix transform);
RIKIT_EXPORT RtVoid RiConcatTransform(RtMatrix transform);
RIKIT_EXPORT RtVoid RiPerspective(RtFloat fov);
RIKIT_EXPORT RtVoid RiTranslate(RtFloat dx, RtFloat dy, RtFloat dz);
RIKIT_EXPORT RtVoid RiRotate(RtFloat angle, RtFloat dx, RtFloat dy, RtFloat dz);
RIKIT_EXPORT RtVoid RiScale(RtFloat sx, RtFloat sy, RtFloat sz);
RIKIT_EXPORT RtVoid RiSkew(RtFloat angle, RtFloat dx1, RtFloat dy1, RtFloat dz1, RtFloat dx2, RtFloat dy2,
                           RtFloat dz2);
RIKIT_EXPORT RtVoid RiCoordinateSystem(RtToken space);
RIKIT_EXPORT RtVoid RiCoordSysTransform(RtToken space);
RIKIT_EXPORT RtPoint* RiTransformPoints(RtToken fromspace, RtToken tospace, RtInt n, RtPoint points[]);

/* Geometry */
RIKIT_EXPORT RtVoid RiPolygonV(RtInt nverts, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiPolygon(RtInt nverts, ...);
// The first loop is the outline and further loops are holes. A square with a triangular hole has
// nloops 2 and nverts {4, 3}, so the position data holds 7 points.
RIKIT_EXPORT RtVoid RiGeneralPolygonV(RtInt nloops, RtInt nverts[], RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiGeneralPolygon(RtInt nloops, RtInt nverts[], ...);
// The length of verts is the sum of nverts, and its entries are zero-based indices into the
// position data. A cube has 6 polygons, 24 entries in verts and 8 shared points.
RIKIT_EXPORT RtVoid RiPointsPolygonsV(RtInt npolys, RtInt nverts[], RtInt verts[], RtInt n, RtToken tokens[],
                                      RtPointer values[]);
RIKIT_EXPORT RtVoid RiPointsPolygons(RtInt npolys, RtInt nverts[], RtInt verts[], ...);
// The counts chain: nloops has npolys entries, nverts has as many as nloops adds up to, and verts
// as many as nverts adds up to.
RIKIT_EXPORT RtVoid RiPointsGeneralPolygonsV(RtInt npolys, RtInt nloops[], RtInt nverts[], RtInt verts[], RtInt n,
                                             RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiPointsGeneralPolygons(RtInt npolys, RtInt nloops[], RtInt nverts[], RtInt verts[], ...);
RIKIT_EXPORT RtVoid RiBasis(RtBasis ubasis, RtInt ustep, RtBasis vbasis, RtInt vstep);
RIKIT_EXPORT RtVoid RiPatchV(RtToken type, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiPatch(RtToken type, ...);
// The positions form a grid of nu by nv points. For a nonperiodic bicubic direction nu - 4 must
// divide by the basis step; a periodic one needs nu itself to divide by it.
RIKIT_EXPORT RtVoid RiPatchMeshV(RtToken type, RtInt nu, RtToken uwrap, RtInt nv, RtToken vwrap, RtInt n,
                                 RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiPatchMesh(RtToken type, RtInt nu, RtToken uwrap, RtInt nv, RtToken vwrap, ...);
// Order is degree plus one, and uknot holds nu + uorder values: 7 points of order 4 need 11 knots.
// The same holds for v.
RIKIT_EXPORT RtVoid RiNuPatchV(RtInt nu, RtInt uorder, RtFloat uknot[], RtFloat umin, RtFloat umax, RtInt nv,
                               RtInt vorder, RtFloat vknot[], RtFloat vmin, RtFloat vmax, RtInt n, RtToken tokens[],
                               RtPointer values[]);
RIKIT_EXPORT RtVoid RiNuPatch(RtInt nu, RtInt uorder, RtFloat uknot[], RtFloat umin, RtFloat umax, RtInt nv,
                              RtInt vorder, RtFloat vknot[], RtFloat vmin, RtFloat vmax, ...);
// Sweep angles are in degrees, and zmin and zmax cut the sphere: a radius of 1 with -1, 1 and 360
// gives a whole one.
RIKIT_EXPORT RtVoid RiSphereV(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, RtInt n,
                              RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiSphere(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, ...);
RIKIT_EXPORT RtVoid RiConeV(RtFloat height, RtFloat radius, RtFloat thetamax, RtInt n, RtToken tokens[],
                            RtPointer values[]);
RIKIT_EXPORT RtVoid RiCone(RtFloat height, RtFloat radius, RtFloat thetamax, ...);
RIKIT_EXPORT RtVoid RiCylinderV(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, RtInt n,
                                RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiCylinder(RtFloat radius, RtFloat zmin, RtFloat zmax, RtFloat thetamax, ...);
RIKIT_EXPORT RtVoid RiHyperboloidV(RtPoint point1, RtPoint point2, RtFloat thetamax, RtInt n, RtToken tokens[],
                                   RtPointer values[]);
RIKIT_EXPORT RtVoid RiHyperboloid(RtPoint point1, RtPoint point2, RtFloat thetamax, ...);
RIKIT_EXPORT RtVoid RiParaboloidV(RtFloat rmax, RtFloat zmin, RtFloat zmax, RtFloat thetamax, RtInt n,
                                  RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiParaboloid(RtFloat rmax, RtFloat zmin, RtFloat zmax, RtFloat thetamax, ...);
RIKIT_EXPORT RtVoid RiDiskV(RtFloat height, RtFloat radius, RtFloat thetamax, RtInt n, RtToken tokens[],
                            RtPointer values[]);
RIKIT_EXPORT RtVoid RiDisk(RtFloat height, RtFloat radius, RtFloat thetamax, ...);
RIKIT_EXPORT RtVoid RiTorusV(RtFloat majorrad, RtFloat minorrad, RtFloat phimin, RtFloat phimax, RtFloat thetamax,
                             RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiTorus(RtFloat majorrad, RtFloat minorrad, RtFloat phimin, RtFloat phimax, RtFloat thetamax,
                            ...);
RIKIT_EXPORT RtVoid RiPointsV(RtInt npoints, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiPoints(RtInt npoints, ...);
RIKIT_EXPORT RtVoid RiCurvesV(RtToken type, RtInt ncurves, RtInt nvertices[], RtToken wrap, RtInt n,
                              RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiCurves(RtToken type, RtInt ncurves, RtInt nvertices[], RtToken wrap, ...);
// nargs holds two counts per tag, integers then floats, and intargs and floatargs are read on from
// tag to tag. A crease along one edge with one sharpness uses {2, 1}; a wrong count shifts the
// arguments of the tags after it.
RIKIT_EXPORT RtVoid RiSubdivisionMeshV(RtToken scheme, RtInt nfaces, RtInt nvertices[], RtInt vertices[],
                                       RtInt ntags, RtToken tags[], RtInt nargs[], RtInt intargs[],
                                       RtFloat floatargs[], RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiSubdivisionMesh(RtToken scheme, RtInt nfaces, RtInt nvertices[], RtInt vertices[],
                                      RtInt ntags, RtToken tags[], RtInt nargs[], RtInt intargs[],
                                      RtFloat floatargs[], ...);
RIKIT_EXPORT RtVoid RiGeometryV(RtToken type, RtInt n, RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiGeometry(RtToken type, ...);

/* Textures and archives */
RIKIT_EXPORT RtVoid RiMakeTextureV(char* picturename, char* texturename, RtToken swrap, RtToken twrap,
                                   RtFilterFunc filterfunc, RtFloat swidth, RtFloat twidth, RtInt n,
                                   RtToken tokens[], RtPointer values[]);
RIKIT_EXPORT RtVoid RiMakeLatLongEnvironmentV(char* picturename, char* texturename, RtFilterFunc filterfunc,
                                              RtFloat swidth, RtFloat twidth, RtInt n, RtToken tokens[],
                                              RtPointer values[]);
// The faces alternate positive and negative for each axis; all six are plain char*, so a swapped
// pair compiles without complaint.
RIKIT_EXPORT RtVoid RiMakeCubeFaceEnvironmentV(char* px, char* nx, char* py, char* ny, char* pz, char* nz,
                                               char* texturename, RtFloat fov, RtFilterFunc filterfunc,
                                               RtFloat swidth, RtFloat twidth, RtInt n, RtToken tokens[],
                                               RtPointer values[]);
RIKIT_EXPORT RtVoid RiMakeShadowV(char* picturename, char* texturename, RtInt n, RtToken tokens[],
                                  RtPointer values[]);
RIKIT_EXPORT RtVoid RiReadArchiveV(RtToken name, RtArchiveCallback callback, RtInt n, RtToken tokens[],
                                   RtPointer values[]);

/* Shader queries on the descriptions ("*.sdl") that shaderdl writes. */
typedef enum {
    // KSLO_TYPE repeats these numbers, so renumbering or inserting a value has to be done in both
    // enums. The list mixes shader kinds, as returned by Slo_GetType, with the value types found
    // in svd_type.
    SLO_TYPE_UNKNOWN = 0,
    SLO_TYPE_POINT = 1,
    SLO_TYPE_COLOR = 2,
    SLO_TYPE_SCALAR = 3,
    SLO_TYPE_STRING = 4,
    SLO_TYPE_SURFACE = 5,
    SLO_TYPE_LIGHT = 6,
    SLO_TYPE_DISPLACEMENT = 7,
    SLO_TYPE_VOLUME = 8,
    SLO_TYPE_TRANSFORMATION = 9,
    SLO_TYPE_IMAGER = 10,
    SLO_TYPE_VECTOR = 11,
    SLO_TYPE_NORMAL = 12,
    SLO_TYPE_MATRIX = 13
} SLO_TYPE;

typedef enum {
    SLO_STOR_UNKNOWN = 0,
    SLO_STOR_CONSTANT = 1,
    SLO_STOR_VARIABLE = 2,
    SLO_STOR_TEMPORARY = 3,
    SLO_STOR_PARAMETER = 4,
    SLO_STOR_OUTPUTPARAMETER = 5,
    SLO_STOR_GSTATE = 6
} SLO_STORAGE;

typedef enum { SLO_DETAIL_UNKNOWN = 0, SLO_DETAIL_VARYING = 1, SLO_DETAIL_UNIFORM = 2 } SLO_DETAIL;

typedef struct {
    float xval, yval, zval;
} SLO_POINT;

typedef float SLO_MATRIX[16];

// kslovissymdef mirrors this record field for field, so adding, removing or reordering a field
// here must be repeated there.
typedef struct slovissymdef {
    char* svd_name;
    SLO_TYPE svd_type;
    SLO_STORAGE svd_storage;
    SLO_DETAIL svd_detail;
    char* svd_spacename;
    int svd_arraylen; /* 0 for a single value */
    // svd_type decides which pointer to read: scalarval for a scalar, stringval for a string,
    // matrixval for 16 floats, and pointval for the types made of three floats.
    union {
        SLO_POINT* pointval;
        float* scalarval;
        char* stringval;
        float* matrixval;
    } svd_default;
    int svd_valisvalid;
} SLO_VISSYMDEF;

RIKIT_EXPORT int Slo_SetPath(const char* path);
// Makes this the shader that the calls below answer for. They take no handle, so two queries
// cannot be interleaved.
RIKIT_EXPORT int Slo_SetShader(const char* name);
RIKIT_EXPORT const char* Slo_GetName(void);
RIKIT_EXPORT SLO_TYPE Slo_GetType(void);
RIKIT_EXPORT int Slo_GetNArgs(void);
// Ids start at 1, so a loop runs up to and including Slo_GetNArgs(): three arguments have the ids
// 1, 2 and 3.
RIKIT_EXPORT SLO_VISSYMDEF* Slo_GetArgById(int id);
RIKIT_EXPORT SLO_VISSYMDEF* Slo_GetArgByName(const char* name);
RIKIT_EXPORT SLO_VISSYMDEF* Slo_GetArrayArgElement(SLO_VISSYMDEF* array, int index);
RIKIT_EXPORT int Slo_GetNAnnotations(void);
// Listing annotations takes two steps: the id gives a key here, and the key gives the text through
// Slo_GetAnnotationByKey.
RIKIT_EXPORT const char* Slo_GetAnnotationKeyById(int id);
RIKIT_EXPORT const char* Slo_GetAnnotationByKey(const char* key);
// Closes the query, so read or copy the names, records and defaults that are needed before calling
// it.
RIKIT_EXPORT void Slo_EndShader(void);
RIKIT_EXPORT const char* Slo_TypetoStr(SLO_TYPE type);
RIKIT_EXPORT const char* Slo_StortoStr(SLO_STORAGE storage);
RIKIT_EXPORT const char* Slo_DetailtoStr(SLO_DETAIL detail);

#ifdef __cplusplus
}
#endif
