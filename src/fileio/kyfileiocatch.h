#pragma once

#include "base/kyerrorcodes.h"

#include <QtCore/QString>

// What a reader's or writer's body threw: every file procedure turns it into 0x65 and reports it
// with its own texts.
struct KyFileIOThrown
{
    enum Kind { Nothing, Text, CText, Other };
    Kind kind = Nothing;
    QString text;
};

// Runs body, which returns an error code; a thrown QString, C string or anything else is caught
// and described in thrown, and the result is then 0x65.
template <typename Body>
unsigned int kyFileIOCatch(Body&& body, KyFileIOThrown& thrown)
{
    try {
        return body();
    } catch (const QString& text) {
        thrown.kind = KyFileIOThrown::Text;
        thrown.text = text;
    } catch (const char* text) {
        thrown.kind = KyFileIOThrown::CText;
        thrown.text = QString::fromUtf8(text ? text : "");
    } catch (...) {
        thrown.kind = KyFileIOThrown::Other;
    }
    return KY_UNHANDLED_EXCEPTION;
}

// The sound and movie procedures show what was thrown as it is: the thrown text itself, or
// unknownText for anything else.
inline QString kyFileIOThrownMessage(const KyFileIOThrown& thrown, const QString& unknownText)
{
    return thrown.kind == KyFileIOThrown::Other ? unknownText : thrown.text;
}
