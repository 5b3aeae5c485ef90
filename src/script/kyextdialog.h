#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QDialog>

#include <memory>

// The window of a script dialog ("ScriptDialog"): modal, with a title bar and neither system menu
// nor close box, Escape still rejecting it. It keeps an extension: a widget shown to the right of
// the dialog (horizontal) or below it (vertical), the dialog growing by the extension's size while
// it shows and shrinking back when it hides.
class KYCORE_EXPORT KyExtDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KyExtDialog(QWidget* parent);
    ~KyExtDialog() override;

    // The widget becomes a hidden child of the dialog; null takes the extension away, hidden and
    // left where it is.
    void setExtension(QWidget* extension);
    QWidget* extension() const;
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const;
    // Takes effect when the dialog shows, if it does not yet.
    void showExtension(bool showIt);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
