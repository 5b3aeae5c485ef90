#pragma once

#include <memory>

// The script files of the tutorials folder already announced, kept in its "CurrentContent.xml",
// and the ones that arrived since.
class KyStartupContentMgr
{
public:
    KyStartupContentMgr();
    virtual ~KyStartupContentMgr();

    // Reads the announced names of the first "Tutorials" folder of each content directory in
    // turn, and adds every script file of it not among them to the document; true at the first
    // folder with such a file.
    bool checkForNewContent();
    // Writes the document over the current-content file; the old file stays when that fails.
    bool saveCurrentContent();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
