#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

// The "Interface" preferences page: tool tips, the activity image and how the OpenGL viewports
// draw. Which OpenGL rows can be edited is decided once, from what the driver offers when the page
// is built.
class KYCORE_EXPORT KyInterfaceFrame : public KyOptionsFrame
{
    Q_OBJECT
public:
    explicit KyInterfaceFrame(QWidget* parent = nullptr);
    ~KyInterfaceFrame() override;

    // The size choice that shows a pixel buffer's largest side, and the side a choice stores.
    static int sizeChoice(int maxSize);
    static int choiceSize(int choice);

public slots:
    void applyChanges() override;
    void resetOptions() override;

private slots:
    void restoreStartupVideoTutorialsQuestionDlg();
    void restoreDefaults();
    void showAboutDlg();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
