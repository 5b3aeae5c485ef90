#pragma once

#include <QtCore/QStringList>

class KyProgressDlg;

// A recording double of the progress dialog for the test program it is linked into.
//
// The dialog has no virtual operations of its own, so no subclass can stand in for it. The double
// stands in at the dynamic linker instead: its source defines the dialog's public slots in the
// test program, whose definitions come before the core library's. Every call that reaches the
// dialog from outside its own source (the application object's, the meta-object's) is written
// down, then handed on to the core library's own definition, so the dialog keeps working.
//
// Only a test program of its own may link it: every dialog of that process goes through it.
class KyProgressDlgDouble
{
public:
    // The calls since the last take, as "name argument": "enableCancel 1", "setLabelText 'x'",
    // "setAdditionalInfoWidget <object name>" (or "null"), "start". With watch(), also "show"
    // and "hide" when the dialog's window is shown or hidden.
    static QStringList take();
    // Records the dialog's show and hide events in the same list.
    static void watch(KyProgressDlg* dialog);
};
