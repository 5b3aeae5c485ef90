#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class KyFloatProperty;
class KyMorph;
class KyNode;
class KySkeleton;

// Small scenes for the Puppeteer's cases, built in the global scene.
namespace KyPuppeteerScene {

// A skeleton with a chain of bones of those names.
KySkeleton* addFigure(const QString& name, const QStringList& bones);
// A prop with an object carrying one morph, and a visible animatable float property "Bend".
KyNode* addProp(const QString& name, KyMorph** morph = nullptr, KyFloatProperty** bend = nullptr);
// The pane's options menu as the class names of its actions, "-" for a separator.
QStringList optionsMenuEntries();

} // namespace KyPuppeteerScene
