#pragma once

#include "fileio/kyfileioframe.h"

#include <memory>

class QTreeWidget;

// The options page of a character preset: everything or only what is checked, once for the pose
// (the figure's properties and morphs) and once for its materials. Making it empties the character
// selection; accepting it fills the selection for the writer.
class KyCharacterFilterFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    explicit KyCharacterFilterFrame(QWidget* parent = nullptr);
    ~KyCharacterFilterFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

    QTreeWidget* getPoseListView() const;
    QTreeWidget* getMaterialsListView() const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void customPoseEnabled(int id);
    void customMaterialEnabled(int id);
    void populateListview();
    void showAdvOptions();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
