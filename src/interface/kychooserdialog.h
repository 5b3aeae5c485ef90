#pragma once

#include <QtCore/QString>

class KyBasicDialog;
class QComboBox;
class QWidget;

// The body of the layout and style choosers: a labelled chooser over a preview, with Apply shown,
// at their fixed size. Returns the chooser.
QComboBox* kyBuildChooserDialog(KyBasicDialog* dialog, const QString& caption, const QString& label,
                                const QString& chooserName, QWidget* preview);
