#pragma once

#include <QtCore/QString>

// The fixed texts of every Puppeteer preset, in the order the file holds them: the head ends in
// the opened layer-name array of `KsActions`, the tail closes it and carries the start line, and
// the head of `createLayers` ends inside the branch that has found both the item and the pane,
// where the generated layer sections stand.
namespace KyPuppeteerPresetLibrary {

QString head();
QString tail();
QString createLayersHead();

} // namespace KyPuppeteerPresetLibrary
