#pragma once

#include "fileio/kyfileioframe.h"

class KyPresetBox;
class QCheckBox;
class QGroupBox;
class QLineEdit;

// The options page of the OBJ import: a scale preset, the scale in percent, the axis swap and
// which statements are read.
class KyObjImportFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    explicit KyObjImportFrame(QWidget* parent = nullptr);
    ~KyObjImportFrame() override;

    // The record's values, without applying its preset.
    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

public slots:
    // The preset the user picked: its scale, switches and which fields may be edited.
    void updateOptions(int index);
    void updatePreset();
    void applyChanges() override;
    void resetOptions() override;

private:
    KyPresetBox* m_preset;
    QLineEdit* m_scale;
    QCheckBox* m_swapYZ;
    QCheckBox* m_vertices;
    QGroupBox* m_groups;
    QCheckBox* m_uvs;
    QGroupBox* m_surfaces;
    QCheckBox* m_materialLibrary;
};
