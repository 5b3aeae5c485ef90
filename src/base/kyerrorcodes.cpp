/*
 * Turns numeric error codes into text for people. A constant table pairs codes with English source
 * strings, and getErrorMessage searches it and translates the match during the call. Nothing is
 * cached, so the result follows the translators installed at that moment.
 */
#include "base/kyerrorcodes.h"

#include <QtCore/QCoreApplication>

namespace {

struct KyErrorCodesEntry
{
    unsigned int code;
    // Also the key under which the translation is looked up, so rewording it here detaches the
    // existing translations of that message.
    const char* message;
};

// QT_TRANSLATE_NOOP keeps the texts visible to the translation tools; they are translated in the
// context QObject when asked for.
const KyErrorCodesEntry kyErrorCodesTable[] = {
    {KY_NO_ERROR, QT_TRANSLATE_NOOP("QObject", "No error")},
    {KY_ITEM_ALREADY_EXISTS, QT_TRANSLATE_NOOP("QObject", "Item already exists")},
    {KY_ITEM_DOES_NOT_EXIST, QT_TRANSLATE_NOOP("QObject", "Item does not exist")},
    {KY_NAME_NOT_UNIQUE, QT_TRANSLATE_NOOP("QObject", "Name not unique")},
    {KY_ILLEGAL_HIERARCHY, QT_TRANSLATE_NOOP("QObject", "Illegal hierarchy")},
    {KY_ILLEGAL_ARGUMENT, QT_TRANSLATE_NOOP("QObject", "Illegal argument")},
    {KY_ILLEGAL_OPERATION, QT_TRANSLATE_NOOP("QObject", "Illegal operation")},
    {KY_OPERATION_FAILED, QT_TRANSLATE_NOOP("QObject", "Operation failed")},
    {KY_NO_MATCH_FOUND, QT_TRANSLATE_NOOP("QObject", "No match found")},
    {KY_OPERATION_CANCELLED, QT_TRANSLATE_NOOP("QObject", "Operation cancelled by user")},
    {KY_UNHANDLED_EXCEPTION, QT_TRANSLATE_NOOP("QObject", "Unhandled exception during operation")},
    {KY_TYPE_MISMATCH, QT_TRANSLATE_NOOP("QObject", "Type mismatch")},
    {KY_CLASS_FACTORY_NOT_FOUND, QT_TRANSLATE_NOOP("QObject", "Class factory not found")},
    {KY_SCRIPT_PARSE_ERROR, QT_TRANSLATE_NOOP("QObject", "Script parse error")},
    {KY_MEMORY_ALLOCATION_ERROR, QT_TRANSLATE_NOOP("QObject", "Memory allocation error")},
    {KY_PROFILE_NOT_SUPPORTED, QT_TRANSLATE_NOOP("QObject", "Profile not supported")},
    {KY_ALREADY_BOUND, QT_TRANSLATE_NOOP("QObject", "Already bound")},
    {KY_NOT_BOUND, QT_TRANSLATE_NOOP("QObject", "Not bound")},
    {KY_UNABLE_TO_OPEN_FILE, QT_TRANSLATE_NOOP("QObject", "Unable to open file")},
    {KY_NO_SECTION_OPEN, QT_TRANSLATE_NOOP("QObject", "No section open in file")},
    {KY_SECTION_LENGTH_EXCEEDED, QT_TRANSLATE_NOOP("QObject", "Section length exceeded in file")},
    {KY_FORMAT_NOT_SUPPORTED, QT_TRANSLATE_NOOP("QObject", "Format not supported")},
    {KY_FILE_FORMAT_INVALID, QT_TRANSLATE_NOOP("QObject", "File Format Invalid")},
    {KY_INVALID_SELECTION, QT_TRANSLATE_NOOP("QObject", "Invalid Selection")},
    {KY_USER_INTERFACE_NOT_AVAILABLE, QT_TRANSLATE_NOOP("QObject", "User Interface Not Available")},
};

} // namespace

QString getErrorMessage(unsigned int code)
{
    // The codes have gaps (0x53 is followed by 0x60), so they cannot index the table and are
    // searched for instead. Code 0x51 stops at the third entry, "Item does not exist"; 0x54
    // matches no entry and falls through to the last line.
    for (const KyErrorCodesEntry& entry : kyErrorCodesTable) {
        if (entry.code == code)
            return QCoreApplication::translate("QObject", entry.message);
    }
    // Needs no QT_TRANSLATE_NOOP, since the translation tools pick the literal up from the
    // translate call itself.
    return QCoreApplication::translate("QObject", "Unknown error");
}
