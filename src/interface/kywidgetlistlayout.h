#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QVBoxLayout>

// The vertical layout of a widget list, on the list's central widget, and the base of the groups
// nested in it.
class KYCORE_EXPORT KyWidgetListLayout : public QVBoxLayout
{
    Q_OBJECT
public:
    explicit KyWidgetListLayout(QWidget* parent);
    ~KyWidgetListLayout() override;

    // Takes every widget out of the layout except the group bars; nested layouts stay. The
    // widgets are neither deleted nor re-parented.
    void clear();

protected:
    // Inserted at the end of parent.
    KyWidgetListLayout(KyWidgetListLayout* parent, const char* name);
    // The nearest widget up the chain of layouts: the list's central widget; null when none.
    QWidget* getListViewCentralWidget() const;
};
