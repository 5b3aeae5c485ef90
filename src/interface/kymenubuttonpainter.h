#pragma once

class QPainter;
class QPushButton;
class QRect;
class QStyleOptionButton;

// How the buttons that pop up a menu of choices draw themselves: an arrow at the right end, kept
// at least centred on a narrow button, and the text.
namespace KyMenuButtonPainter {

// The arrow's left edge in rect: margin / 2 from the right edge, but never left of the centred
// place.
int arrowLeft(const QRect& rect, int arrowWidth, int margin);

// The image and node menus: the button's bevel, the style's down arrow pixmap, then the text.
// option is the button's own (initStyleOption). Without label only the bevel and the arrow are
// drawn.
void paint(QPushButton& button, QStyleOptionButton& option, int margin, bool label);

// The label of the drop and menu buttons over the body the styled button drew: the icon and the
// text from half a property row's height, in one line and unclipped, and the style's combo-box
// arrow over them.
void drawLabel(QPushButton& button, QPainter* painter);

} // namespace KyMenuButtonPainter
