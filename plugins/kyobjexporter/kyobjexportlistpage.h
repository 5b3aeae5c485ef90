#pragma once

#include <QtCore/QString>

class KyNode;
class QTreeWidget;
class QWidget;

// Lays a page out as its list's frame: a group box named name, whose first row is the label and
// whose second holds the list.
void kyObjExportListPage(QWidget* page, const char* name, const QString& label, QTreeWidget* list);

// Whether both lists leave the node out: bones (a figure is listed as one), cameras and warp
// fields. Lights derive from the camera class here and are listed as other nodes are.
bool kyObjIsLeftOut(const KyNode* node);
// The lists' common form: single selection, no root decoration, no sorting, three columns.
void kyObjSetUpList(QTreeWidget* list);
