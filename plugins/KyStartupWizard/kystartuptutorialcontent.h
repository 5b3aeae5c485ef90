#pragma once

#include <memory>

class QPixmap;
class QString;

// The tutorial listing "TutorialsDB.xml" of the tutorials folder, read entry by entry.
class KyStartupTutorialContent
{
public:
    KyStartupTutorialContent();
    virtual ~KyStartupTutorialContent();

    // Opens the listing of the first content directory whose "Tutorials" folder has one that
    // parses with a root "Tutorials" whose first child is a "Tutorial".
    bool loadTutorialList();
    // The current entry's script path, the script file's icon and the description; false (and
    // the listing ends) for an entry whose file is not in the folder or that has no description.
    bool nextTutorial(QString* path, QPixmap* icon, QString* description);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
