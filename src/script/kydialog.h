#pragma once

#include "script/kywidget.h"

#include <memory>

Q_MOC_INCLUDE("script/kybutton.h")

class KyButton;
class KyExtDialog;

// A script's own dialog: a modal window over the main window, into which the script puts its
// widgets, and whose accept and reject buttons it names. The wrapper owns the window: it goes,
// with every widget in it, when the wrapper goes. exec() runs through the message service, so a
// core without an interface (and a test) gets the queued answer instead of a blocking window.
class KYCORE_EXPORT KyDialog : public KyWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ getCaption WRITE setCaption)
    Q_PROPERTY(int orientation READ getOrientation WRITE setOrientation)
    Q_PROPERTY(bool sizeGripEnabled READ isSizeGripEnabled WRITE setSizeGripEnabled)

public:
    KyDialog();
    ~KyDialog() override;

    QString getCaption() const;
    void setCaption(const QString& caption);
    // Where the extension shows: 0 to the right, 1 below.
    int getOrientation() const;
    void setOrientation(int orientation);
    bool isSizeGripEnabled() const;
    void setSizeGripEnabled(bool enabled);

public slots:
    // True when the dialog ended accepted. The dialog and what was typed into it stay for the next
    // run.
    bool exec();
    bool close();
    // Each call adds one more button whose click accepts (or rejects) the dialog.
    void setAcceptButton(KyButton* button);
    void setRejectButton(KyButton* button);
    void setExtension(KyWidget* extension);
    // Takes the extension away.
    void setExtension();
    // The wrapper last made the extension; none once the script let it go.
    KyWidget* extension() const;
    void showExtension();
    void hideExtension();
    void showExtension(bool onOff);

private:
    KyExtDialog* dialog() const;

    struct Private;
    std::unique_ptr<Private> d;
};
