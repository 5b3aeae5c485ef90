#pragma once

#include "script/kylistviewitem.h"

#include <memory>

class KyCheckListItemWrapper;

// The script object of a check row: its check type is fixed when it is made (a radio-button
// controller unless given). Writing the state a row already has changes nothing.
class KYCORE_EXPORT KyCheckListItem : public KyListViewItem
{
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn)
    Q_PROPERTY(int type READ getType)
    Q_PROPERTY(bool tristate READ isTristate WRITE setTristate)
    Q_PROPERTY(int state READ getState WRITE setState)

public:
    enum KSType { RadioButton = 0, CheckBox = 1, RadioButtonController = 2, CheckBoxController = 3 };
    Q_ENUM(KSType)
    enum KSToggleState { Off = 0, NoChange = 1, On = 2 };
    Q_ENUM(KSToggleState)

    KyCheckListItem(KyListView* parent, int type, int id);
    KyCheckListItem(KyListViewItem* parent, int type, int id);
    ~KyCheckListItem() override;

    bool isOn() const;
    void setOn(bool on);
    int getType() const;
    // Only check boxes and check-box controllers have a third state.
    bool isTristate() const;
    void setTristate(bool tristate);
    int getState() const;
    void setState(int state);

private:
    KyCheckListItemWrapper* checkItem() const;

    int m_type;
};
