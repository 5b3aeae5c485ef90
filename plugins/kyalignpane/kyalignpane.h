#pragma once

#include "interface/kypane.h"

#include <memory>

// "Align": per axis one of eleven placements (no change, align, stack or distribute) with an
// optional grid or spacing, applied to the selected nodes in world space as one undo step.
class KyAlignPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyAlignPane();
    ~KyAlignPane() override;

    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;

    // The align pane of the main window; the first one found is kept for the process.
    static KyAlignPane* find();

public slots:
    // Every option to "No Change", every value to "1.0" in metres; the check boxes keep their state.
    void reset();
    void onApply();

protected slots:
    // Per axis: the check box, value and unit shown with their text for align and stack options,
    // hidden otherwise.
    virtual void updateUnitEnabled();

private slots:
    // Enables Apply when the options and the selection allow it.
    void refresh() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
