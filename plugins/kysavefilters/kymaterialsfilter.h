#pragma once

#include "fileio/kysavefilter.h"

#include <memory>

class KySaveFilterSelection;

// Saves the surface materials of the selected item (a prop, or a figure with all its bones) as a
// "Materials Preset": running it gives the surfaces of the chosen items that have a saved
// material's name that material's class, shader definition, values and maps.
class KyMaterialsFilter : public KySaveFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyMaterialsFilter();
    ~KyMaterialsFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;

    // Left by the last accepted options page for the writers of later saves.
    static KySaveFilterSelection& getSelection();

protected:
    QString getPreIOErrorString() override;
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                       const KyFileIOSettings& options) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
