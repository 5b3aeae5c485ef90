#pragma once

// The pieces that the preset libraries share, in the order a library puts them: its header lines,
// the script's constants and choices, the settings and dialog objects, and the actions object
// with the setters the generated code calls.
extern const char kyLibScriptConstants[];
extern const char kyLibPoseChoices[];
extern const char kyLibMapChoices[];
extern const char kyLibObjects[];
// Each followed by the core's option records (kyPresetOptionRecordsScript) and its interface's
// functions (kyPresetInterfaceSlotsScript) in turn.
extern const char kyLibInterfaceHead[];
extern const char kyLibInterfaceFields[];
extern const char kyLibInterfaceAccessors[];
extern const char kyLibPosePageVars[];
extern const char kyLibMaterialPageVars[];
// Followed by the core's kyPresetDialogInfoScript, which opens doDialog; kyLibDialogLayout then
// lays the dialog out round the core's button bar, and the core's kyPresetDialogRunScript runs it.
extern const char kyLibInterfaceHelpers[];
extern const char kyLibDialogLayout[];
// After the core's button bar (kyPresetDialogButtonsScript).
extern const char kyLibDialogLayoutEnd[];
extern const char kyLibPosePage[];
extern const char kyLibMaterialPage[];
extern const char kyLibActionsHead[];
extern const char kyLibPoseFlags[];
extern const char kyLibMaterialState[];
extern const char kyLibActionsCommon[];
// Follows the core's array helpers (kyPresetArrayScript).
extern const char kyLibActionsNodes[];
extern const char kyLibPoseSetters[];
// Its last function, buildMaterial, stops where a new material of the stored class is made.
extern const char kyLibMaterialSetters[];
extern const char kyLibBuildMaterialTail[];
extern const char kyLibElementMaps[];

// The pieces that one library alone has, defined beside their library.
extern const char kyPoseLibHeading[];
extern const char kyPoseLibInterface[];
extern const char kyPoseLibActions[];
extern const char kyCharacterLibHeading[];
extern const char kyCharacterLibInterface[];
extern const char kyCharacterLibState[];
extern const char kyCharacterLibBegin[];
extern const char kyMaterialsLibHeading[];
extern const char kyShaderLibHeading[];
extern const char kyMaterialsLibInterface[];
extern const char kyMaterialsLibState[];
extern const char kyShaderLibState[];
extern const char kyShaderLibSeam[];
extern const char kyMaterialsLibBegin[];

// The pieces that the camera and light libraries share, defined beside them.
extern const char kyLibSceneChoices[];
extern const char kyLibScenePage[];
extern const char kyLibSceneSetters[];
extern const char kyCameraLibHeading[];
extern const char kyCameraLibInterface[];
extern const char kyCameraLibState[];
extern const char kyCameraLibBuild[];
extern const char kyCameraLibBuildTail[];
extern const char kyCameraLibBegin[];
extern const char kyLightLibHeading[];
extern const char kyLightLibInterface[];
extern const char kyLightLibState[];
extern const char kyLightLibBuild[];
extern const char kyLightLibBuildTail[];
extern const char kyLightLibBegin[];
