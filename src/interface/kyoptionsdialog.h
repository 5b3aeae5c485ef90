#pragma once

#include "interface/kybasicdialog.h"

class QLayoutItem;

// A basic dialog with a second, options section below its main section, which the button at row
// position 1 shows and hides. The dialog always takes the size its contents ask for: it grows
// when the options show and shrinks back when they hide, and the user cannot resize it.
//
// Plug-ins derive from this class: the order of the virtual operations below is part of their
// interface and must not change.
class KYCORE_EXPORT KyOptionsDialog : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyOptionsDialog(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyOptionsDialog() override;

    // The main section; addStretch and addSpacing, inherited, go below the options section.
    void addLayout(QLayout* layout, int stretch = 0) override;
    void addWidget(QWidget* widget, int stretch = 0) override;

    // The options section. What is added takes the section's state at once: hidden while the
    // options are hidden, shown while they are shown.
    virtual void addOptionsLayout(QLayout* layout, int stretch = 0);
    virtual void addOptionsWidget(QWidget* widget, int stretch = 0);

protected slots:
    virtual void toggleOptions();
    virtual void showOptions();
    virtual void hideOptions();

protected:
    virtual bool optionsShown();

private:
    void updateVis(QWidget* widget);
    void updateVisRecurse(QLayoutItem* item);
    void updateOptionsButton();

    struct Private;
    std::unique_ptr<Private> d;
};
