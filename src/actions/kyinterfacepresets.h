#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KyScript;
class QWidget;

// What the layout and style preset commands share: a preset is a restore script on disk, offered
// as a custom action in a sub-menu of "&View".

// The three lines that restore the layout file at a path relative to the resources folder.
void kyAddLayoutRestoreLines(KyScript& script, const QString& relativePath);
// The lines that switch to the current style definition and set its interface colours.
void kyAddStyleRestoreLines(KyScript& script);

// Asks for a preset name and returns the restore script's path below the scripts folder's
// subFolder, the folder made when missing, the name escaped by KyFileIO::fixName; empty when the
// user cancels, gives no name, the folder cannot be had or an existing file is not to be
// overwritten. The name as given goes to name.
QString kyAskPresetScriptFile(const QString& caption, const QString& label, const QString& subFolder,
                              QString& name);

// The parent of the presets' dialogs: the main window, when there is one.
QWidget* kyPresetWindow();

// Writes the restore script as a text script; a failure is said in a warning box under caption
// and in the log, and false tells the command to make no entry that would restore nothing.
bool kySavePresetScript(KyScript& script, const QString& scriptFile, const QString& caption);
// A warning box with the error's text and the file, and the same in the log.
void kyReportPresetWriteFailure(const QString& caption, unsigned int code, const QString& file);

// The list dialog of Add and Delete: one unticked box per text. The positions of the ticked
// boxes in list order; none when the dialog is cancelled.
QList<int> kyAskPresetChoices(const char* dialogName, const QString& caption, const QString& label,
                              const QStringList& texts);

// Makes the preset's menu entry unless a custom action runs that script already.
void kyAddPresetEntry(const QString& name, const QString& description, const QString& scriptFile,
                      const QString& subMenu, const QString& anchorClass);

struct KyPresetDeleteTexts
{
    const char* description;
    const char* dialogName;
    const char* messageCaption;
    const char* noneMessage;
    const char* dialogCaption;
    const char* dialogLabel;
    const char* subMenu;
    // Below the scripts folder: the only place whose scripts are deleted with their entries.
    const char* scriptFolder;
};

// Offers the presets of that description for deletion and deletes the ticked ones with their scripts.
void kyDeletePresetEntries(const KyPresetDeleteTexts& texts);
