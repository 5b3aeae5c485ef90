#pragma once

#include "base/kycoreexport.h"

// Script texts that the preset libraries of every plug-in carry alike, so that a preset behaves
// the same whichever plug-in wrote it.

// `KsSettings`: set(path, name, value) and get(path, name, default) on the application's
// settings, by the script type of the value.
extern KYCORE_EXPORT const char kyPresetSettingsScript[];
// The array and text helpers of a preset's `KsActions` (addToArray, isInArray, isInArrayByName,
// stripSpaces), as inner functions: the text stands inside the constructor.
extern KYCORE_EXPORT const char kyPresetArrayScript[];
// The option records of a preset's `KsInterface`, which kyPresetDialogRunScript reads and writes:
// the check boxes, texts and combo boxes registered, each list beside the keys they are stored by.
extern KYCORE_EXPORT const char kyPresetOptionRecordsScript[];
// The functions every preset's `KsInterface` offers: doCommon, doDialog, doNoDialog, setDefaults,
// getOptions and setOptions.
extern KYCORE_EXPORT const char kyPresetInterfaceSlotsScript[];
// formatDate ("dddd, MMMM d yyyy h:mm ap") and the opening of a preset's doDialog: doCommon(),
// then the dialog's caption and its what's-this about the script's file.
extern KYCORE_EXPORT const char kyPresetDialogInfoScript[];
// The button bar of a preset's dialog, wButtons: the what's-this button, which triggers the
// action manager's KyWhatsThisAction, "&Accept" and "&Cancel", each given its texts by the
// library's help( widget, key ) with the keys "WhatsThis", "AcceptDialog" and "CancelDialog".
// It uses the interface's m_nMARGIN, m_nSPACING, m_nMIN_BTN_WIDTH and m_nMAX_BTN_HEIGHT.
extern KYCORE_EXPORT const char kyPresetDialogButtonsScript[];
// The end of a preset's `KsInterface`: the rest of doDialog from the dialog's size on (run it,
// record the options on Accept when asked, begin), doNoDialog, selectText, getOptions and
// setOptions over the registered check boxes, texts and combo boxes. It names the settings and
// actions objects g_oSettings and g_oActions.
extern KYCORE_EXPORT const char kyPresetDialogRunScript[];
