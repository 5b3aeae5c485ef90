#pragma once

#include "base/kycoreexport.h"

class KyInFile;
class KyNumericProperty;
class KyPropertyLink;

// The legacy property links of the files being read, each with the numeric property that referred
// to it, in reading order. Once a whole file is in, the first of its numeric properties to finish
// its loading converts that file's links into controllers; whatever the file left when its read
// ends, a failed read too, is dropped, so that nothing of one file is converted while the next one
// is read.
class KYCORE_EXPORT KyPendingLinks
{
public:
    // Files the pair until file's read ends; nothing for a missing property or link.
    static void add(const KyInFile* file, KyNumericProperty* prop, KyPropertyLink* link);
    // Each link that file brought becomes controllers on its property, in reading order, once.
    static void convertAll(const KyInFile* file);
    // Drops every pair of the file.
    static void clear(const KyInFile* file);
};
