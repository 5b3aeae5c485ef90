#pragma once

#include "actions/kycustomizelistview.h"

// The action list of the customize dialog: every action by group with its key, and the custom
// actions. Its action rows are dragged into the other lists; it takes no drop itself. Its two
// columns keep six tenths and four tenths of its visible width.
class KYCORE_EXPORT KyActionListView : public KyCustomizeListView
{
    Q_OBJECT
public:
    explicit KyActionListView(QWidget* parent);
    ~KyActionListView() override;

    // An action row gives the drag of its class name, a custom-action row that of its name.
    QDrag* dragObject() override;

protected:
    void dragMove(QDragMoveEvent* event) override;
    void dropRow(QDropEvent* event) override;
    bool ignoresMovesWhileDragging() const override;
    void resizeEvent(QResizeEvent* event) override;
};
