#pragma once

#include "fileio/kysavefilter.h"

#include <QtCore/QStringList>

class KyNode;

// Saves the Puppeteer layers of the selected item as a "Puppeteer Preset": a script that, run
// with an item selected, makes those layers again on it, with their pose dots and what each pose
// holds, through the Puppeteer pane.
class KyPuppeteerFilter : public KySaveFilter
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerFilter();
    ~KyPuppeteerFilter() override;

    KyFileIOFrame* getOptionsFrame() const override;
    // The filter keeps no options of its own in the settings.
    void getDefaultOptions(KyFileIOSettings& options) const override;

    // The scene's primary selection, a bone standing for its skeleton (none without one).
    static KyNode* getSelectedItem();
    // "<title>_<tab index>": two layers of one title are told apart by their tab.
    static QString layerKey(const QString& title, int index);
    // The keys of the layers that the last accepted options page chose, for the whole run.
    static QStringList& getChosenLayers();

protected:
    QString getPreIOErrorString() override;
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode,
                       const KyFileIOSettings& options) override;
};
