#pragma once

#include "actions/kyaction.h"

Q_MOC_INCLUDE("kypuppeteerpane.h")

class KyPuppeteerLayer;
class KyPuppeteerPane;
class KyPuppeteerPose;

// The commands and options of the Puppeteer pane: grouped as "Puppeteer", without a menu place or
// key of their own, and finding the pane by its class name each time they run.
class KyPuppeteerActionBase : public KyAction
{
    Q_OBJECT
public:
    ~KyPuppeteerActionBase() override;

    QString getActionGroup() const override;

public slots:
    // The main window's Puppeteer pane, or null.
    virtual KyPuppeteerPane* getPuppeteerPane() const;

protected:
    // A toggle is checkable from the start, so that menus show its check mark before init().
    KyPuppeteerActionBase(const QString& text, const QString& description, bool toggle = false);

    // The end of every concrete constructor: the object name is the class name, and the tool tip
    // takes the help texts filed under it.
    void finishConstruction();
    void setAccel(const QKeySequence& key) override;

    // An option of the pane: init() starts the check mark at the pane's value and lets it follow
    // the pane's changes; a switch of the check mark sets the option.
    void bindToPane(bool (KyPuppeteerPane::*option)() const, void (KyPuppeteerPane::*changed)(bool));
    void switchPaneOption(void (KyPuppeteerPane::*set)(bool), bool onOff);

    // The commands do nothing, silently, without a pane, an active layer or a selected pose.
    void runOnPane(void (KyPuppeteerPane::*command)());
    void runOnLayer(void (KyPuppeteerLayer::*command)());
    void runOnSelectedPose(void (KyPuppeteerLayer::*command)(KyPuppeteerPose*));
};
