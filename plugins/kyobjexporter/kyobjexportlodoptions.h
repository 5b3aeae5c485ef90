#pragma once

#include "kyobjexport.h"
#include "kyobjexportchoice.h"

#include "fileio/kyfileioframe.h"

class KyLodSettingsListView;

// The LOD Levels tab of the OBJ export page: the level of detail to export for each node with
// a multi-resolution mesh. It stores nothing in the options record.
class KyObjExportLodOptions : public KyFileIOFrame, public KyObjExport
{
    Q_OBJECT
public:
    explicit KyObjExportLodOptions(QWidget* parent = nullptr);
    ~KyObjExportLodOptions() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;
    KyObjExportChoices getLodChoices(bool onlyChanged) const;
    KyLodSettingsListView* getListView() const { return m_list; }

public slots:
    void applyChanges() override;
    void resetOptions() override;

private:
    KyLodSettingsListView* m_list;
};
