#pragma once

class KyContentFolder;

// Where the tutorials live: the top-level folder named "Tutorials" of a content directory.
class KyStartupTutorialsFolder
{
public:
    // The directory's first top-level "Tutorials" folder, its folder list loaded when needed;
    // null when it has none.
    static KyContentFolder* find(KyContentFolder* directory);
};
