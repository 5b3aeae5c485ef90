#pragma once

#include "fileio/kyfileioframe.h"

#include <memory>

class KySaveFilterSelection;
class QTreeWidget;

// The options page that the materials and shader presets share: everything, or only the materials
// and properties checked in the list of the surfaces found under the selection. Making it empties
// its filter's selection; accepting it fills the selection for the writer.
class KyMaterialPresetFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    struct Kind
    {
        const char* frameName;
        QString caption;
        // The settings group, and the object name of the "Data" group that online help goes by.
        QString settingsGroup;
        QString dataName;
        KySaveFilterSelection* selection;
        // Only the surfaces selected in the scene are listed.
        bool selectedOnly;
    };

    KyMaterialPresetFrame(const Kind& kind, QWidget* parent);
    ~KyMaterialPresetFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

    QTreeWidget* getListView() const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void dataEnabled(int which);
    void populateListview();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
