#pragma once

#include "base/kycoreexport.h"
#include "interface/kycollapsibletoolbar.h"

#include <memory>

class Ky3DViewport;

// A bar floating inside an undocked 3D view, running from the view's anchor along one edge: a
// horizontal one along the top or bottom edge, a vertical one along the left or right edge,
// always away from the anchor's corner.
class KYCORE_EXPORT Ky3DViewportToolBar : public KyCollapsibleToolBar
{
    Q_OBJECT
public:
    Ky3DViewportToolBar(Ky3DViewport* view, bool vertical, const char* name);
    ~Ky3DViewportToolBar() override;

    bool isVertical() const;
    // An anchor location of the 3D view; the bar turns its direction and re-places itself.
    void setLocation(int location);
    int getLocation() const;
    // Puts the bar's anchor point beside the anchor at the bar's corner of the view.
    void place();

protected:
    Ky3DViewport* getView() const;
    // The bar's thickness and its widgets' sizes, from the current style.
    virtual void applySizes();
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
