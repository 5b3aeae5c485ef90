#pragma once

#include "fileio/kysavefilter.h"

#include <QtCore/QList>

class KyElement;
class KyNode;
class KyNumericProperty;
class KySkeleton;
class KyWarpField;

// "Warpfield Preset...": writes the deformers of the selection as a script that makes them again,
// with their names, values or keys and falloff, on the node or figure selected when it runs.
class KyWarpFieldFilter : public KySaveFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWarpFieldFilter();
    ~KyWarpFieldFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;

    // The lists and the mode (0 to 4) of the last collection.
    int getSaveMode() const;
    QList<KyWarpField*> getWarpFields() const;
    // The script the write step saves, for the current lists and mode.
    QString buildScript() const;

    // One property's key list, as the preset's value lines carry it.
    static QString keyList(const KyNumericProperty* property);

protected:
    QString getPreIOErrorString() override;
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                       const KyFileIOSettings& options) override;

private:
    bool collect();
    void takeModifiers(KyNode* node);
    void writeClass(KyScript& script, bool currentFrame) const;
    void writeCreation(KyScript& script, const KyWarpField* field) const;
    void writeValues(KyScript& script, const KyWarpField* field) const;
    void writeProperties(KyScript& script, const KyElement* element) const;
    void writeFigureParts(KyScript& script, const KyWarpField* field, bool saveAllConformers) const;

    QList<KyWarpField*> m_fields;
    QList<KyNode*> m_nodes;
    QList<KySkeleton*> m_figures;
    int m_mode = 0;
};
