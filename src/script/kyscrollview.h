#pragma once

#include "script/kywidget.h"

#include <QtWidgets/QAbstractItemView>

// The scripts' scroll view: a scroll area with the toolkit's defaults, and the base of the list
// box and list view wrappers. It adds nothing to the widget interface.
class KYCORE_EXPORT KyScrollView : public KyWidget
{
    Q_OBJECT
public:
    explicit KyScrollView(KyWidget* parent);
    ~KyScrollView() override;

protected:
    explicit KyScrollView(QWidget* widget);

    // The list box's and list view's selection modes as scripts number them (Single 0, Multi 1,
    // Extended 2, NoSelection 3), a mode of the toolkit's outside them being Single.
    static int scriptSelectionMode(QAbstractItemView::SelectionMode mode);
    // False for a number outside the scripts' modes.
    static bool toolkitSelectionMode(int mode, QAbstractItemView::SelectionMode& result);
};
