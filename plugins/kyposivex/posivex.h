#pragma once

#include "interface/kypane.h"

#include <memory>

class CPoseEditor;
class CTemplateSetList;
class KyNode;
class KyScript;
class KySkeleton;

// "Posivex": a picture of the selected figure with control points that pose it. The pane follows
// the selected figure, shows the template of its set under the current tab label and keeps its
// option in the configuration script.
class Posivex : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE Posivex();
    ~Posivex() override;

    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;

    // What the editor tells the pane.
    void figureChanged(KySkeleton* figure, KyNode* node);
    void jumpToTemplate(const QString& label);
    void backToInitialTemplate();

    CPoseEditor* getEditor() const;
    const CTemplateSetList& getTemplateSets() const;
    KySkeleton* getCurrentFigure() const;
    QString getFigureNameStem() const;
    QString getCurrentTemplateFile() const;
    QString getCurrentTabLabel() const;
    QString getCurrentStiffnessFile() const;
    QString getInitialTemplateFile() const;
    QString getInitialTabLabel() const;
    bool isRefreshBlocked() const;

public slots:
    void refresh() override;
    void createEditor();
    void saveState(KyScript* script);
    void setUseMDS(bool onOff);
    void blockRefresh();
    void unblockRefresh();

signals:
    void changeTemplates(const QString& file);

private:
    struct Private;
    std::unique_ptr<Private> d;

    void retitle();
};
