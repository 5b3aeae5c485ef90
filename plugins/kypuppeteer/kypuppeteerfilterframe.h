#pragma once

#include "fileio/kyfileioframe.h"

#include <memory>

class QRadioButton;
class QTreeWidget;

// The page "Puppeteer Preset Options": all layers of the selected item, or those checked in its
// list, made when the page is made.
class KyPuppeteerFilterFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    KyPuppeteerFilterFrame();
    ~KyPuppeteerFilterFrame() override;

    void setOptions(const KyFileIOSettings& options) override;
    void getOptions(KyFileIOSettings& options) override;

    QRadioButton* getSaveAllButton() const;
    QRadioButton* getSaveFromListButton() const;
    QTreeWidget* getLayerList() const;

public slots:
    // Refills the chosen layer list from the page.
    void applyChanges() override;
    void resetOptions() override;

private:
    void build();
    void fillList();

    struct Private;
    std::unique_ptr<Private> d;
};
