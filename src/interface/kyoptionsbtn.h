#pragma once

#include "interface/kystyledbutton.h"

class QMenu;

// A styled button with the style's pop-up arrow that opens its menu just below itself when
// clicked; without a menu a click does nothing. The menu is not owned.
class KYCORE_EXPORT KyOptionsBtn : public KyStyledButton
{
    Q_OBJECT
public:
    explicit KyOptionsBtn(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyOptionsBtn() override;

    void setMenu(QMenu* menu);
    QMenu* getMenu() const;

protected slots:
    void showOptions();

protected:
    void changeEvent(QEvent* event) override;

private:
    void takeArrow();

    QMenu* m_menu = nullptr;
};
