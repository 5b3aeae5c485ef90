#pragma once

class QPushButton;
class QStyleOptionButton;

// How the buttons that pop up a menu of choices draw themselves: the button's bevel, the style's
// down arrow at the right end, kept at least centred on a narrow button, then the text.
namespace KyMenuButtonPainter {

// option is the button's own (initStyleOption); the arrow stands margin / 2 from the right
// edge. Without label only the bevel and the arrow are drawn.
void paint(QPushButton& button, QStyleOptionButton& option, int margin, bool label);

} // namespace KyMenuButtonPainter
