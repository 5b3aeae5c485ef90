#pragma once

// An edge of the main window; dock areas, their columns, dock windows, pane groups, auto-hide tab
// bars and the layout file all name edges with these numbers.
enum KyLocation { KyTop = 0, KyBottom = 1, KyLeft = 2, KyRight = 3 };
