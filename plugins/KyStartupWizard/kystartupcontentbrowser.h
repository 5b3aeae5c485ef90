#pragma once

// Shows the tutorials folder in the library pane.
class KyStartupContentBrowser
{
public:
    KyStartupContentBrowser();
    virtual ~KyStartupContentBrowser();

    // The first top-level "Tutorials" folder of the content directories, in their order, shown
    // in the main window's library pane; a directory whose folder finds no pane gives way to the
    // next. Whether a pane was shown.
    bool showTutorialsFolder();
};
