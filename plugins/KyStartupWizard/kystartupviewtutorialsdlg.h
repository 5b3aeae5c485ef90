#pragma once

#include <QtWidgets/QDialog>

#include <memory>

// The installed tutorials, each runnable as a script; "Browse All Tutorials" opens their folder
// in the library pane.
class KyStartupViewTutorialsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit KyStartupViewTutorialsDlg(QWidget* parent);
    ~KyStartupViewTutorialsDlg() override;

public slots:
    // Shows the tutorials folder, then closes as accepted.
    void accept() override;

private slots:
    // Runs the current tutorial's script; the dialog stays open.
    void viewTutorial();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
