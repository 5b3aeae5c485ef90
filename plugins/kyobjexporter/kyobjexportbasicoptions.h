#pragma once

#include "kyobjexport.h"

#include "fileio/kyfileioframe.h"

class KyPresetBox;
class QCheckBox;
class QLineEdit;

// The Basic tab of the OBJ export page: the scale preset, the scale in percent, which nodes are
// written, welding and the removal of unused vertices.
class KyObjExportBasicOptions : public KyFileIOFrame, public KyObjExport
{
    Q_OBJECT
public:
    explicit KyObjExportBasicOptions(QWidget* parent = nullptr);
    ~KyObjExportBasicOptions() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

public slots:
    void applyChanges() override;
    void resetOptions() override;

signals:
    void presetChanged(KyObjExport::ExportPreset preset);

private slots:
    void updatePreset(int which);

private:
    QString m_customScale;
    KyPresetBox* m_preset;
    QLineEdit* m_scale;
    QCheckBox* m_invisible;
    QCheckBox* m_weld;
    QCheckBox* m_removeUnused;
};
