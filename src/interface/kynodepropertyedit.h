#pragma once

class KyNode;
class QString;
class KyPropertyWgt;

// What the node and skeleton editors share about the node properties they hold: every property
// of such an editor is a node property.
namespace KyNodePropertyEdit {

// The first property's node; mixed tells whether another property holds another one. None
// without properties.
KyNode* commonValue(const KyPropertyWgt& editor, bool& mixed);
// Whether every property is locked; false without properties.
bool allLocked(const KyPropertyWgt& editor);
// Whether any property excludes node.
bool excludes(const KyPropertyWgt& editor, const KyNode* node);
// Gives every property the node at the scene's current time as one undo step with this caption,
// then redraws the scene.
void setValue(const KyPropertyWgt& editor, KyNode* node, const QString& caption);

} // namespace KyNodePropertyEdit
