#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <memory>

class QLayout;

// The base of the application's dialogs: a content area above a row of Help, Apply, Accept and
// Cancel buttons. Accepting closes the dialog as accepted and then calls apply(), where a subclass
// stores its values; the Apply button, hidden unless enabled, calls apply() and leaves the dialog
// open.
class KYCORE_EXPORT KyBasicDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KyBasicDialog(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyBasicDialog() override;

    void addWidget(QWidget* widget, int stretch = 0);
    void addLayout(QLayout* layout, int stretch = 0);
    void setAcceptButtonText(const QString& text);
    void enableApplyButton(bool enable);

public slots:
    void accept() override;
    virtual void apply();
    // The Help button: points the user to the what's-this texts of the content.
    virtual void whatsThis();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
