#pragma once

#include "script/kylistviewitemwrapper.h"

class KyCheckListItem;

// A check row of a script's list view: a check box, a radio button, or a controller of the rows
// below it. Radio rows are exclusive among their siblings: turning one on turns the others off.
// A check-box controller shows the state of its children and sets them all when it is set; a
// radio-button controller shows no box of its own.
class KYCORE_EXPORT KyCheckListItemWrapper : public KyListViewItemWrapper
{
public:
    enum CheckType { RadioButton = 0, CheckBox = 1, RadioButtonController = 2, CheckBoxController = 3 };

    KyCheckListItemWrapper(KyCheckListItem* script, QTreeWidget* view, int checkType);
    KyCheckListItemWrapper(KyCheckListItem* script, QTreeWidgetItem* parent, int checkType);
    ~KyCheckListItemWrapper() override;

    int getCheckType() const;
    void setData(int column, int role, const QVariant& value) override;

private:
    void setUp();

    int m_checkType;
};
