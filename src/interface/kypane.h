#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QWidget>

#include <memory>

Q_MOC_INCLUDE("actions/kyactionmenu.h")

class KyActionMenu;

// Base of the panes of the main window. The pane manager receives every factory whose class
// derives from it and makes one pane of each; the object name is the pane's display name.
class KYCORE_EXPORT KyPane : public QWidget
{
    Q_OBJECT
public:
    explicit KyPane(QWidget* parent = nullptr);
    ~KyPane() override;

    // Fills a menu with the pane's built-in option entries; the base pane has none.
    virtual void buildOptionsMenu(KyActionMenu* menu);
    // Raised by a pane whenever its built-in option menu changes.
    virtual int getOptionsMenuVersion() const;

public slots:
    // Made and filled on first use; owned by the pane.
    KyActionMenu* getOptionsMenu();

signals:
    void visibilityChanged(bool onOff);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
