#pragma once

#include "fileio/kysavefilter.h"

#include <memory>

class KySaveFilterSelection;

// Saves a "Character Preset": the pose and morph values of the selected figure (or node) with its
// materials, each with its class and shader definition, so that running the preset gives the
// figures chosen then the same pose and surfaces.
class KyCharacterFilter : public KySaveFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCharacterFilter();
    ~KyCharacterFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;

    // Left by the last accepted options page for the writers of later saves.
    static KySaveFilterSelection& getSelection();
    // "SaveCustomPose" and "SaveCustomMaterial" of the settings; both true without a store.
    static void readFlags(bool& customPose, bool& customMaterial);

protected:
    QString getPreIOErrorString() override;
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                       const KyFileIOSettings& options) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
