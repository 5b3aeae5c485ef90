#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// Results of operations that can fail: 0 is success, every other value a failure of the kind its
// range names.
enum KyErrorCode : unsigned int {
    KY_NO_ERROR = 0,
    KY_ITEM_ALREADY_EXISTS = 0x50,
    KY_ITEM_DOES_NOT_EXIST = 0x51,
    KY_NAME_NOT_UNIQUE = 0x52,
    KY_ILLEGAL_HIERARCHY = 0x53,
    KY_ILLEGAL_ARGUMENT = 0x60,
    KY_ILLEGAL_OPERATION = 0x61,
    KY_OPERATION_FAILED = 0x62,
    KY_NO_MATCH_FOUND = 0x63,
    KY_OPERATION_CANCELLED = 0x64,
    KY_UNHANDLED_EXCEPTION = 0x65,
    KY_TYPE_MISMATCH = 0x70,
    KY_CLASS_FACTORY_NOT_FOUND = 0x71,
    KY_SCRIPT_PARSE_ERROR = 0x80,
    KY_MEMORY_ALLOCATION_ERROR = 0x90,
    KY_PROFILE_NOT_SUPPORTED = 0x100,
    KY_ALREADY_BOUND = 0x101,
    KY_NOT_BOUND = 0x102,
    KY_UNABLE_TO_OPEN_FILE = 0x200,
    KY_NO_SECTION_OPEN = 0x201,
    KY_SECTION_LENGTH_EXCEEDED = 0x202,
    KY_FORMAT_NOT_SUPPORTED = 0x203,
    KY_FILE_FORMAT_INVALID = 0x204,
    KY_INVALID_SELECTION = 0x300,
    KY_USER_INTERFACE_NOT_AVAILABLE = 0x400,
};

// The message of a code, translated, for the user, the log or a script; "Unknown error" for any
// code without one.
KYCORE_EXPORT QString getErrorMessage(unsigned int code);
