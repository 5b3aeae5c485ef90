#pragma once

#include "kyobjexport.h"
#include "kyobjexportchoice.h"

#include "fileio/kyfileioframe.h"

class KyUvSettingsListView;

// The UV Set tab of the OBJ export page: the UV set of each node. It stores nothing in the
// options record.
class KyObjExportUvOptions : public KyFileIOFrame, public KyObjExport
{
    Q_OBJECT
public:
    explicit KyObjExportUvOptions(QWidget* parent = nullptr);
    ~KyObjExportUvOptions() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;
    KyObjExportChoices getUvChoices(bool onlyChanged) const;
    KyUvSettingsListView* getListView() const { return m_list; }

public slots:
    void applyChanges() override;
    void resetOptions() override;

private:
    KyUvSettingsListView* m_list;
};
