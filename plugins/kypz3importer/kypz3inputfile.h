#pragma once

#include "fileio/kytextinputfile.h"

// One Poser file being read: the line reader with quotes stripped, plus the number of the last line
// read (the first line is line 1) and the depth of the braces opened in this file.
class KyPz3InputFile final : public KyTextInputFile
{
public:
    KyPz3InputFile(const QString& fileName, bool compressed)
        : KyTextInputFile(fileName, compressed, true)
    {
    }

    int lineNumber = 0;
    int depth = 0;
};
