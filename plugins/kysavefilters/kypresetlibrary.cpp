/*
 * Builds the script text a preset begins with by joining shared pieces that are held as constants.
 * A table ended by a null name maps each library name to a list of pieces ended by a null pointer.
 * A lookup walks the table, joins the pieces in list order and turns the line ends into CR LF.
 * Nothing is cached, so each lookup builds its text anew. The lists cut JavaScript functions in
 * the middle, so a piece is only valid next to the neighbours its braces and variables expect.
 */
#include "kypresetlibrary.h"

#include "kypresetlibraryparts.h"

#include "general/kypresetscriptparts.h"

#include <QtCore/QStringList>

namespace {

// The order matters. The constants stand before kyLibObjects, whose constructors run at that point
// of the script, and the KsInterface pieces stand before kyLibActionsHead opens KsActions. The
// last piece ends just after "if( nIndex < 0 ){" in buildMaterial, so a piece added behind it
// would land inside that branch.
const char* const kyCharacterFunctions1[] = {
    kyCharacterLibHeading, kyLibScriptConstants, kyLibPoseChoices, kyLibMapChoices, kyLibObjects,
    kyPresetSettingsScript, kyLibInterfaceHead, kyPresetOptionRecordsScript, kyLibInterfaceFields,
    kyPresetInterfaceSlotsScript, kyLibInterfaceAccessors, kyLibPosePageVars, kyLibMaterialPageVars,
    kyLibInterfaceHelpers, kyPresetDialogInfoScript, kyLibDialogLayout, kyPresetDialogButtonsScript,
    kyLibDialogLayoutEnd, kyPresetDialogRunScript, kyLibPosePage, kyLibMaterialPage, kyCharacterLibInterface,
    kyLibActionsHead, kyLibPoseFlags, kyLibMaterialState, kyCharacterLibState, kyLibActionsCommon,
    kyPresetArrayScript, kyLibActionsNodes, kyLibPoseSetters, kyLibMaterialSetters, nullptr};
// Begins in the middle of buildMaterial: its first piece uses oNewMaterial and closes the branch
// that kyCharacterFunctions1 leaves open.
const char* const kyCharacterFunctions2[] = {kyLibBuildMaterialTail, kyCharacterLibBegin, nullptr};
// Follows the character list but leaves out the pose choices, page, flags and setters; both stop
// at the same point of buildMaterial.
const char* const kyMaterialFunctions[] = {
    kyMaterialsLibHeading, kyLibScriptConstants, kyLibMapChoices, kyLibObjects, kyPresetSettingsScript,
    kyLibInterfaceHead, kyPresetOptionRecordsScript, kyLibInterfaceFields, kyPresetInterfaceSlotsScript,
    kyLibInterfaceAccessors, kyLibMaterialPageVars, kyLibInterfaceHelpers, kyPresetDialogInfoScript,
    kyLibDialogLayout, kyPresetDialogButtonsScript, kyLibDialogLayoutEnd, kyPresetDialogRunScript,
    kyLibMaterialPage, kyMaterialsLibInterface, kyLibActionsHead, kyLibMaterialState, kyMaterialsLibState,
    kyLibActionsCommon, kyPresetArrayScript, kyLibActionsNodes, kyLibMaterialSetters, nullptr};
// Also serves as the second shader text, so an edit here changes both kinds of preset.
const char* const kyMaterialFunctions2[] = {kyLibBuildMaterialTail, kyMaterialsLibBegin, nullptr};
// Takes setPropertyMap and setImageProperty from kyLibElementMaps instead of kyLibMaterialSetters.
// Both pieces declare these two functions, so a library should hold just one of them.
const char* const kyPoseFunctions[] = {
    kyPoseLibHeading, kyLibScriptConstants, kyLibPoseChoices, kyLibObjects, kyPresetSettingsScript,
    kyLibInterfaceHead, kyPresetOptionRecordsScript, kyLibInterfaceFields, kyPresetInterfaceSlotsScript,
    kyLibInterfaceAccessors, kyLibPosePageVars, kyLibInterfaceHelpers, kyPresetDialogInfoScript, kyLibDialogLayout,
    kyPresetDialogButtonsScript, kyLibDialogLayoutEnd, kyPresetDialogRunScript, kyLibPosePage, kyPoseLibInterface,
    kyLibActionsHead, kyLibPoseFlags, kyLibActionsCommon, kyPresetArrayScript, kyLibActionsNodes, kyLibPoseSetters,
    kyLibElementMaps, kyPoseLibActions, nullptr};
// kyShaderLibSeam comes directly after the open branch of buildMaterial, so its text continues
// inside that branch.
const char* const kyShaderFunctions[] = {
    kyShaderLibHeading, kyLibScriptConstants, kyLibMapChoices, kyLibObjects, kyPresetSettingsScript,
    kyLibInterfaceHead, kyPresetOptionRecordsScript, kyLibInterfaceFields, kyPresetInterfaceSlotsScript,
    kyLibInterfaceAccessors, kyLibMaterialPageVars, kyLibInterfaceHelpers, kyPresetDialogInfoScript,
    kyLibDialogLayout, kyPresetDialogButtonsScript, kyLibDialogLayoutEnd, kyPresetDialogRunScript,
    kyLibMaterialPage, kyMaterialsLibInterface, kyLibActionsHead, kyLibMaterialState, kyShaderLibState,
    kyLibActionsCommon, kyPresetArrayScript, kyLibActionsNodes, kyLibMaterialSetters, kyShaderLibSeam, nullptr};
// Uses the scene choices and scene page where the lists above use pose or material ones.
const char* const kyCameraFunctions[] = {
    kyCameraLibHeading, kyLibScriptConstants, kyLibSceneChoices, kyLibObjects, kyPresetSettingsScript,
    kyLibInterfaceHead, kyPresetOptionRecordsScript, kyLibInterfaceFields, kyPresetInterfaceSlotsScript,
    kyLibInterfaceAccessors, kyLibInterfaceHelpers, kyPresetDialogInfoScript, kyLibDialogLayout,
    kyPresetDialogButtonsScript, kyLibDialogLayoutEnd, kyPresetDialogRunScript, kyLibScenePage,
    kyCameraLibInterface, kyLibActionsHead, kyCameraLibState, kyLibActionsCommon, kyPresetArrayScript,
    kyLibActionsNodes, kyCameraLibBuild, nullptr};
// Declares, through kyLibElementMaps, the setPropertyMap that setNumericProperty and
// setColorProperty of the first text call.
const char* const kyCameraFunctions2[] = {
    kyCameraLibBuildTail, kyLibSceneSetters, kyLibElementMaps, kyCameraLibBegin, nullptr};
// Mirrors the camera list piece for piece; only the heading, interface, state and build pieces are
// its own.
const char* const kyLightFunctions[] = {
    kyLightLibHeading, kyLibScriptConstants, kyLibSceneChoices, kyLibObjects, kyPresetSettingsScript,
    kyLibInterfaceHead, kyPresetOptionRecordsScript, kyLibInterfaceFields, kyPresetInterfaceSlotsScript,
    kyLibInterfaceAccessors, kyLibInterfaceHelpers, kyPresetDialogInfoScript, kyLibDialogLayout,
    kyPresetDialogButtonsScript, kyLibDialogLayoutEnd, kyPresetDialogRunScript, kyLibScenePage, kyLightLibInterface,
    kyLibActionsHead, kyLightLibState, kyLibActionsCommon, kyPresetArrayScript, kyLibActionsNodes, kyLightLibBuild,
    nullptr};
const char* const kyLightFunctions2[] = {
    kyLightLibBuildTail, kyLibSceneSetters, kyLibElementMaps, kyLightLibBegin, nullptr};

// Holds pointers only; the pieces are constants that live as long as the plug-in, so nothing is
// copied or freed.
struct KyPresetLibraryEntry
{
    // A null here ends the table, so both loops test it before they use the entry.
    const char* name;
    // The pieces of the text, one after the other.
    const char* const* parts;
};

// Sorted by name, ended by a null name. The second shader text is the materials one.
const KyPresetLibraryEntry kyPresetLibraries[] = {
    {"camerafilterfunctions", kyCameraFunctions},
    {"camerafilterfunctions2", kyCameraFunctions2},
    {"characterfilterfunctions_1", kyCharacterFunctions1},
    {"characterfilterfunctions_2", kyCharacterFunctions2},
    {"lightfilterfunctions", kyLightFunctions},
    {"lightfilterfunctions2", kyLightFunctions2},
    {"materialfilterfunctions", kyMaterialFunctions},
    {"materialfilterfunctions2", kyMaterialFunctions2},
    {"posefilterfunctions", kyPoseFunctions},
    {"shaderfilterfunctions", kyShaderFunctions},
    {"shaderfilterfunctions2", kyMaterialFunctions2},
    {nullptr, nullptr},
};

} // namespace

QString KyPresetLibrary::find(const QString& name)
{
    for (const KyPresetLibraryEntry* entry = kyPresetLibraries; entry->name; ++entry) {
        if (name == QLatin1String(entry->name)) {
            QString text;
            // The list's closing nullptr stops this loop; without it the loop would read past the
            // array. Pieces are joined with nothing between them, so each must bring its own line
            // end.
            for (const char* const* part = entry->parts; *part; ++part)
                text += QString::fromLatin1(*part);
            // The texts keep their CR LF line ends in the preset, as the generated code does not.
            text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            return text;
        }
    }
    // Null rather than empty, so a caller can tell an unknown name with isNull().
    return QString();
}

QStringList KyPresetLibrary::names()
{
    QStringList list;
    // Stops at the same null name as find, so each name listed here is one that find accepts.
    for (const KyPresetLibraryEntry* entry = kyPresetLibraries; entry->name; ++entry)
        list << QString::fromLatin1(entry->name);
    return list;
}
