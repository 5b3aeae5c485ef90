#pragma once

#include "script/kybutton.h"

class QPushButton;

// The scripts' push button; the accept and reject buttons of script dialogs are push buttons.
class KYCORE_EXPORT KyPushButton : public KyButton
{
    Q_OBJECT
    Q_PROPERTY(bool autoDefault READ getAutoDefault WRITE setAutoDefault)
    Q_PROPERTY(bool default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)

public:
    explicit KyPushButton(KyWidget* parent);
    ~KyPushButton() override;

    bool getAutoDefault() const;
    void setAutoDefault(bool autoDefault);
    // Pressed by Enter in its dialog.
    bool isDefault() const;
    void setDefault(bool isDefault);
    bool isFlat() const;
    void setFlat(bool flat);

public slots:
    // A toggle button stays down when clicked, until clicked again.
    void setToggleButton(bool yesNo);

private:
    QPushButton* pushButton() const;
};
