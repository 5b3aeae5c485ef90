#pragma once

#include "base/kysettings.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QString>

#include <new>

// What the element and scene variants of the simple data items share: a settings list owned by
// the item and saved in one section as its text form.
template <class Base>
class KyTSimpleData : public Base
{
public:
    KyTSimpleData(const char* name, bool persistent)
        : Base(name, persistent)
        , m_settings(new (std::nothrow) KySettings)
    {
        if (!m_settings)
            throw QString(QStringLiteral("Out of Memory"));
        // A script that asks for the list must not take it over: as a child it stays the item's.
        m_settings->setParent(this);
    }
    ~KyTSimpleData() override { delete m_settings; }

    // Entries already in the list stay unless the text replaces them; a text that does not parse
    // leaves the list as it was.
    void loadSection(KyInFile* file, short sectionId) override
    {
        if (sectionId != settingsSection) {
            Base::loadSection(file, sectionId);
            return;
        }
        QString text;
        if (file->readString(text) == 0)
            m_settings->fromString(text);
    }

    void save(KyOutFile* file) const override
    {
        Base::save(file);
        file->writeStringSection(settingsSection, m_settings->toString());
    }

    const KySettings* getSettings() const { return m_settings; }

protected:
    KySettings* settings() { return m_settings; }

private:
    static const short settingsSection = 0x20;
    KySettings* m_settings;
};
