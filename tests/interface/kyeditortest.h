#pragma once

// What the tests of the property editors share: the widget-test core with a scene node that
// counts the scene's updates, and the editor gestures' undo steps.
#include "elements/kynode.h"
#include "elements/kyscene.h"

#include "kywidgettest.h"

#include <QtCore/QString>

// A node that counts how often the scene brings it up to date.
class KyUpdateCountNode : public KyNode
{
public:
    void update(bool isRender) override;

    int updates = 0;
};

// The row sizes of the test style.
namespace KyEditorSizes {
constexpr int rowHeight = 20;   // PropertyControlHeight
constexpr int rowMargin = 4;    // PropertyControlMargin
constexpr int tieExtent = 8;    // PropertyTieExtent
} // namespace KyEditorSizes

class KyEditorTest : public KyWidgetTest
{
protected:
    void SetUp() override;

    // The scene's updates since SetUp.
    int sceneUpdates() const;
    static int undoSteps();
    static QString undoCaption();
    // The first row of the node dialog's tree, which sorts by label: the root node whose label
    // comes first.
    static KyNode* firstNodeDialogRow();
    // A node of class T with this label, added to the scene.
    template <typename T = KyNode>
    static T* addNode(const QString& label)
    {
        auto* made = new T;
        made->setLabel(label);
        EXPECT_TRUE(kyScene->addNode(made));
        return made;
    }

    KyUpdateCountNode* node = nullptr;
};
