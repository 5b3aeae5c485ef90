#pragma once

#include "script/kygroupbox.h"

Q_MOC_INCLUDE("script/kybutton.h")

class KyButton;
class QButtonGroup;

// The scripts' button group: a group box that numbers the buttons inserted into it and those made
// in it, and can keep them exclusive. A button without an id of its own gets one from the group
// (negative). Slots handed no button answer -1 and change nothing.
class KYCORE_EXPORT KyButtonGroup : public KyGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool exclusive READ isExclusive WRITE setExclusive)
    Q_PROPERTY(bool radioButtonExclusive READ isRadioButtonExclusive WRITE setRadioButtonExclusive)
    Q_PROPERTY(int selected READ getSelected WRITE setSelected)
    Q_PROPERTY(int count READ getCount)

public:
    explicit KyButtonGroup(KyWidget* parent);
    ~KyButtonGroup() override;

    bool isExclusive() const;
    void setExclusive(bool exclusive);
    bool isRadioButtonExclusive() const;
    void setRadioButtonExclusive(bool exclusive);
    // The id of the first button that is on; -1 when none is.
    int getSelected() const;
    // Turns on the button with that id.
    void setSelected(int id);
    int getCount() const;

public slots:
    int id(KyButton* button) const;
    int insert(KyButton* button);
    int insert(KyButton* button, int id);
    void remove(KyButton* button);

signals:
    void pressed(int id);
    void released(int id);
    void clicked(int id);

protected:
    explicit KyButtonGroup(KyGroupBoxFrame* frame);

private:
    // The frame's group, with the buttons made so far in it; null once it is gone.
    QButtonGroup* group() const;
};
