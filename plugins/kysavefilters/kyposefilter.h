#pragma once

#include "fileio/kysavefilter.h"

#include "base/kytimerange.h"

#include <memory>

class KyNumericProperty;
class KySaveFilterSelection;

// Saves the pose of the selected figure (its root and bones) or of one selected node as a "Pose
// Preset": current values, or keys over a range of frames that the preset sets again from the
// scene time at which it runs.
class KyPoseFilter : public KySaveFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoseFilter();
    ~KyPoseFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;

    // Left by the last accepted options page for the writers of later saves.
    static KySaveFilterSelection& getSelection();
    static KyTimeRange& getPoseRange();

    // Overridden as plain virtuals, so that scripts keep the base's script forms of the names.
    void getDefaultOptions(KyFileIOSettings& options) const override;
    // No page (the user cancelled the node choice) cancels the save.
    bool getOptions(KyFileIOSettings& options, bool useInterface) const override;

protected:
    QString getPreIOErrorString() override;
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                       const KyFileIOSettings& options) override;

private:
    // The value list of one property: its value now, or time and value pairs relative to the
    // range's start, each colour key with its own colour.
    QString poseValues(const KyNumericProperty* property) const;

    struct Private;
    std::unique_ptr<Private> d;
};
