#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <memory>

class QAbstractButton;
class QLayout;

// The base of the application's dialogs and of the plug-ins' dialogs: a content area above a row
// of buttons (what's-this help, stretch, Apply, Accept, Cancel). Accepting closes the dialog as
// accepted and then calls apply(), where a subclass stores its values, so the work runs once the
// dialog is hidden and before exec() returns; the Apply button, hidden unless enabled, calls
// apply() and leaves the dialog open.
//
// Plug-ins derive from this class: the order of the virtual operations below is part of their
// interface and must not change.
class KYCORE_EXPORT KyBasicDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KyBasicDialog(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyBasicDialog() override;

protected slots:
    void accept() override;
    void reject() override;

public:
    // The content area above the button row, filled from top to bottom.
    virtual void addLayout(QLayout* layout, int stretch = 0);
    virtual void addWidget(QWidget* widget, int stretch = 0);
    virtual void addStretch(int stretch = 0);
    virtual void addSpacing(int size);
    // Positions count the row's items: 0 the help button, 1 the stretch, 2 Apply, 3 Accept,
    // 4 Cancel, and so on for buttons added before; a negative index appends at the right end.
    virtual void addButton(QAbstractButton* button, int index = -1);

protected slots:
    virtual void apply();
    // The help button: the next click on a control shows its what's-this text.
    virtual void whatsThis();

public:
    void setAcceptButtonText(const QString& text);
    void setApplyButtonText(const QString& text);
    void setCancelButtonText(const QString& text);
    // The buttons are shown or hidden, never disabled; Accept is always there.
    void enableApplyButton(bool enable);
    void enableCancelButton(bool enable);
    void enableHelpButton(bool enable);

    QObject* qObject() { return this; }

protected:
    // The help button's image is the style's, so it follows a change of style.
    void changeEvent(QEvent* event) override;
    // Enter in an entry field commits that field and leaves the dialog open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateHelpPixmap();

    struct Private;
    std::unique_ptr<Private> d;
};
