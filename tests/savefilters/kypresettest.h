#pragma once

#include "kyapptestcore.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

class KyMaterial;
class KyNode;
class KyNumericProperty;
class KySkeleton;
class QRadioButton;
class QWidget;

// What the preset tests share: a core with a test home whose "scripts" hold a shader definition,
// saving through the save-filter manager as a script does, running a preset, and scenes of props
// and figures with surfaces.
class KyPresetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Shared with the presets of other plug-ins, whose tests run cores of their own.
    static void setSetting(const QString& group, const QString& key, bool value);
    static void setStringSetting(const QString& group, const QString& key, const QString& value);
    static void removeSettings(const QString& group, const QStringList& keys);
    // Saves through the manager with the options dialog off; a text preset is also parsed by node.
    static unsigned int save(const char* filterClass, const QString& path, int mode = 1);
    static bool runPreset(const QString& path);
    // An empty text when node parses the file, else what it said.
    static QString nodeCheck(const QString& path);
    static QString text(const QString& path);
    // The log as far as it is written.
    static QString log();
    // Some request of the message service had this text (and this caption, when given).
    static bool wasAsked(const QString& text, const QString& caption = QString());

    // The help keys that the test home's help file gives the texts "tip <key>" and "what <key>".
    static QList<const char*> helpKeys()
    {
        return {"PresetOptionTab", "PresetCameraAction", "PresetCameraList", "PresetLightAction", "PresetLightList",
                "PresetPrefTab", "PresetPrefOnAccept", "PresetSetPref", "PresetReadPref", "PresetRestoreDef", "PresetNotes",
                "AcceptDialog", "CancelDialog"};
    }

    // The page's radio button of that text, for clicking it as the user does.
    static QRadioButton* radio(QWidget* page, const QString& text);

    // A key held while it lives, as the preset reads Shift and Ctrl when it starts.
    class HeldKey
    {
    public:
        explicit HeldKey(int key);
        ~HeldKey();

    private:
        void send(int type);
        int m_key;
    };
    // Runs the preset with Shift held, so that it takes the stored options.
    static void runWithStoredOptions(const QString& path);

    // A small picture in the test home's "maps", for maps that the presets put back.
    static QString image(const QString& name);
    // The file of the property's map, empty without one.
    static QString mapOf(const KyNumericProperty* property);

    static KyNode* addProp(const QString& name);
    // A camera or light of the scene under that name and label.
    static void addLabelled(KyNode* node, const QString& label);
    static KySkeleton* addFigure(const QString& name, const QStringList& bones);
    // The material on a shape of the node: the node's first shape, or a new one with newShape.
    static KyMaterial* addSurface(KyNode* node, KyMaterial* material, const QString& name, bool newShape = false);
    static KyMaterial* surface(const KyNode* node, int shape = 0, int index = 0);

protected:

    // A shader definition in the test home's "scripts": a float "Glossiness" beside the colour.
    static QString definitionFile() { return QStringLiteral("testgloss.ks"); }
    QString presetPath(const QString& name) const;

    KyAppTestCore core;
};
