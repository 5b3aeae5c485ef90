#pragma once

#include "interface/kybasicdialog.h"

class QCheckBox;
class QLineEdit;

// The options of a U3D export, kept under "U3DExport" and stored only when accepted.
class KyU3DExportDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyU3DExportDlg(QWidget* parent);
    ~KyU3DExportDlg() override;

    bool getResampleMaps() const { return m_resampleMaps; }
    bool getExportLights() const { return m_exportLights; }
    bool getExportCameras() const { return m_exportCameras; }
    int getMaxImageSize() const { return m_maxImageSize; }

public slots:
    void updateResample(bool onOff);
    void updateLights(bool onOff);
    void updateCameras(bool onOff);

protected:
    // Not a slot of its own: the base's slot reaches it.
    void accept() override;

private:
    bool m_resampleMaps = true;
    // Off until the store says otherwise, as a new export file starts.
    bool m_exportLights = false;
    bool m_exportCameras = false;
    int m_maxImageSize = 1024;
    QCheckBox* m_resampleBox = nullptr;
    QCheckBox* m_lightsBox = nullptr;
    QCheckBox* m_camerasBox = nullptr;
    QLineEdit* m_sizeEdit = nullptr;
};
