#pragma once

#include "interface/kypane.h"

#include <memory>

// The pane of the active viewport tool: the tool's options widget under its name, and the tool's
// options menu as the pane's own. Every options widget shown once stays a page of the pane, so
// switching back to a tool shows the same widget again.
class KyToolPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyToolPane();
    ~KyToolPane() override;

public slots:
    // Shows the active tool; nothing happens unless the tool switched since the last refresh.
    void refresh() override;

private slots:
    void toolSwitched();
    void pageRemoved();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
