#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

// The pane of a core that runs on behalf of Cirrane: one large button that returns there by
// closing the main window, the same as closing it by hand, with a line that says so. It starts,
// calls and contacts no other program.
class KYCORE_EXPORT KyCirranePane : public KyPane
{
    Q_OBJECT
public:
    KyCirranePane();
    ~KyCirranePane() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void returnToCirrane();

private:
    // The button shows the style's own picture and no text.
    void updatePixmap();
    // The button centred at the top, the text in the band of the same width below it.
    void updateLayout();

    struct Private;
    std::unique_ptr<Private> d;
};
