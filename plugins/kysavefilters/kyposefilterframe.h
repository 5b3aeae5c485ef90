#pragma once

#include "fileio/kyfileioframe.h"

#include <memory>

class QTreeWidget;

// The options page of a pose preset: current frame or a range of frames, everything or only
// what is checked in the list of the node's properties and morphs. Making it empties the pose
// selection; accepting it fills the selection and sets the range for the writer.
class KyPoseFilterFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    explicit KyPoseFilterFrame(QWidget* parent = nullptr);
    ~KyPoseFilterFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;
    // False when no node could be chosen for the list; the page is not shown then.
    virtual bool hasCheckList() const;

    QTreeWidget* getListView() const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void rangeEnabled(int id);
    void dataEnabled(int id);
    bool populateListview();
    void showAdvOptions();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
