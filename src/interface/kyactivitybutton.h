#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QPushButton>

#include <memory>

class QAction;

// A small tool button of the activity bar's row, drawn by the style: the icon of its action (its
// text where it has no icon), or a divider when it has none. The bar keeps its buttons and hands them the actions of the layout
// in use; the button does not own its action.
class KYCORE_EXPORT KyActivityButton : public QPushButton
{
    Q_OBJECT
public:
    explicit KyActivityButton(QWidget* parent);
    ~KyActivityButton() override;

    // The action's tips become the button's; null makes a divider.
    void setAction(QAction* action);
    QAction* getAction() const;
    // The width the button takes at the row's square size: the square for an icon, the whole
    // text of an action without one.
    int widthFor(int square) const;

public slots:
    // Runs the action (a toggle action changes its state); nothing without an action.
    void activate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
