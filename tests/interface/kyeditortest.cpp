/*
 * Extends the widget fixture with the row metrics and a counting node in the scene, from which
 * tests read how often an edit updated the scene.
 */
#include "kyeditortest.h"

#include "base/kyundostack.h"
#include "elements/kyscene.h"
#include "style/kystyle.h"

void KyUpdateCountNode::update(bool isRender)
{
    ++updates;
    KyNode::update(isRender);
}

void KyEditorTest::SetUp()
{
    KyWidgetTest::SetUp();
    style->setPixelMetric(KyStyle::PropertyControlHeight, KyEditorSizes::rowHeight);
    style->setPixelMetric(KyStyle::PropertyControlMargin, KyEditorSizes::rowMargin);
    style->setPixelMetric(KyStyle::PropertyTieExtent, KyEditorSizes::tieExtent);
    node = new KyUpdateCountNode;
    ASSERT_TRUE(kyScene->addNode(node));
    // Drops any updates made while the node was being added, so tests count from zero.
    node->updates = 0;
}

int KyEditorTest::sceneUpdates() const
{
    return node->updates;
}

int KyEditorTest::undoSteps()
{
    return kyUndoStack->getNumUndoItems();
}

QString KyEditorTest::undoCaption()
{
    return kyUndoStack->getUndoCaption();
}

KyNode* KyEditorTest::firstNodeDialogRow()
{
    KyNode* first = nullptr;
    for (QListIterator<KyNode*> nodes = kyScene->nodeListIterator(); nodes.hasNext();) {
        KyNode* candidate = nodes.next();
        // The comparison is strict and case-sensitive: "Box" comes before "apple", and of equal
        // labels the first one met stays.
        if (candidate->isRootNode() && (!first || candidate->getLabel() < first->getLabel()))
            first = candidate;
    }
    return first;
}
