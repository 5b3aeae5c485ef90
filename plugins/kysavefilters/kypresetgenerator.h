#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class KyFloatProperty;
class KyMaterial;
class KyMorph;
class KyNode;
class KyNumericProperty;
class KyProperty;
class KySaveFilterSelection;
class KyScript;

// The pieces of preset code that several save filters write: property lines with their value
// lists, the morph block, the two forms of setProperties, the material-class switch and the
// material case. Every name and path goes into the script as an escaped string literal, so a
// preset reads back the same text whatever the scene's names hold.
class KyPresetGenerator
{
public:
    // What a filter lets through and how it writes a value list; a null test lets all through.
    struct Selection
    {
        std::function<bool(KyNode*)> node;
        std::function<bool(KyProperty*)> property;
        std::function<bool(KyMorph*)> morph;
        // The contents between "[ " and " ]"; null gives the current value.
        std::function<QString(KyNumericProperty*)> values;
    };

    // Lets through what an options page chose: a node with one chosen property or morph, and the
    // chosen properties and morphs. The choices must outlive the selection.
    static Selection chosenOnly(const KySaveFilterSelection& chosen);

    // 'g' with six significant digits; a value that is not finite is written as 0 and warned of
    // once under the property's name, since "nan" would stop the preset when it runs.
    static QString number(double value, const QString& propertyName = QString());
    static QString colorList(unsigned int rgba);
    // A path relative to the content folder that holds it, else the path itself.
    static QString mapPath(const QString& absolutePath);

    // Node references and properties that are neither numeric nor images are never written.
    static bool isWritable(const KyProperty* property);
    // The property's value now: a number, or "[ r, g, b ]" for a colour.
    static QString currentValue(const KyNumericProperty* property);
    // Every key as absolute time and value pairs, a colour with each key's own colour.
    static QString keyValues(const KyNumericProperty* property);
    // A null string for a property that is not written.
    static QString propertyLine(const KyProperty* property, const QString& values, int indent,
                                bool allowTransform = true);
    static void addPropertyLine(KyScript& script, const KyProperty* property, const QString& values,
                                int indent, bool allowTransform = true);

    static void addMorphBlock(KyScript& script, const KyNode* node, const Selection& selection, int indent);
    // The properties of the node, its morphs and "break;".
    static void addNodeBody(KyScript& script, const KyNode* node, const Selection& selection);
    // The skeleton form for a skeleton (its root and bones by name), else the node form.
    static void addSetProperties(KyScript& script, KyNode* node, const Selection& selection);
    static QString closingText();

    // Made right where the first library stops inside buildMaterial.
    static void addMaterialClassSwitch(KyScript& script, const QStringList& classNames);
    // The creation code of the shader preset for its one material, which keeps one missing class.
    static void addShaderPresetCreation(KyScript& script, const KyMaterial* material);
    // The missing-class warning after the run, written when the switch can record a missing class.
    static void addMissingClassesReport(KyScript& script, const QStringList& classNames);
    static QString materialFunctionHead();
    // The default branch that closes setMaterialProperties' switch and the function.
    static QString switchDefault();
    static QString materialFunctionTail();
    // The materials and shader presets' loop over the chosen items and their collected materials.
    static QString materialsLoop();
    static void addMaterialCase(KyScript& script, const KyMaterial* material, const Selection& selection);
    // What a material case sets: the class, the definition file, the rebuild and the values.
    static void addMaterialBody(KyScript& script, const KyMaterial* material, const Selection& selection, int indent);
    // The time of the last key that the value lists write, for the preset's timeline check.
    static int latestKeyTime(const QList<KyMaterial*>& materials, const Selection& selection);
    // The timeline check, written only when keys are written.
    static void addAnimationRangeCheck(KyScript& script, const QList<KyMaterial*>& materials, const Selection& selection,
                                       bool currentFrameOnly);
    // "SaveCustom" and "SaveCurFrame" of a pose, materials or shader preset's settings group; both
    // true without a settings store.
    static void readSaveFlags(const QString& group, bool& saveCustom, bool& currentFrameOnly);
    // The chosen properties only with saveCustom, and keys unless currentFrameOnly.
    static Selection materialSelection(const KySaveFilterSelection& chosen, bool saveCustom, bool currentFrameOnly);

private:
    enum class MissingRecord { List, Single };
    static QString materialCreation(const QString& className, int tabs, bool pathByArguments, MissingRecord record);
};
