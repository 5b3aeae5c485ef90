#pragma once

#include "kyobjexport.h"

#include "fileio/kyfileioframe.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

// The Advanced tab of the OBJ export page: which statements are written, how groups are named,
// and the material library with its maps.
class KyObjExportAdvOptions : public KyFileIOFrame, public KyObjExport
{
    Q_OBJECT
public:
    explicit KyObjExportAdvOptions(QWidget* parent = nullptr);
    ~KyObjExportAdvOptions() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

public slots:
    // Sets the statements that suit the program a preset names; Custom and XSI change nothing.
    void applyPreset(KyObjExport::ExportPreset preset);
    void applyChanges() override;
    void resetOptions() override;

private:
    QCheckBox* m_swapYZ;
    QCheckBox* m_uvs;
    QCheckBox* m_normals;
    QCheckBox* m_objects;
    QGroupBox* m_groups;
    QButtonGroup* m_groupButtons;
    QRadioButton* m_groupGeom;
    QRadioButton* m_groupNodes;
    QRadioButton* m_groupSurfaces;
    QRadioButton* m_groupSingle;
    QGroupBox* m_surfaces;
    QGroupBox* m_library;
    QButtonGroup* m_mapButtons;
    QRadioButton* m_noMaps;
    QRadioButton* m_collectMaps;
    QRadioButton* m_convertMaps;
};
