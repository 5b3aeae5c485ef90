#pragma once

#include "fileio/kysavefilter.h"

#include <memory>

class KySaveFilterSelection;

// Saves the material of the one selected surface as a "Shader Preset": running it gives every
// surface it treats that class, shader definition, values and maps, whatever the surface's name.
class KyShaderFilter : public KySaveFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyShaderFilter();
    ~KyShaderFilter() override;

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
