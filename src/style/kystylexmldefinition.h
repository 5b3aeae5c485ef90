#pragma once

#include "base/kycoreexport.h"
#include "style/kystyletemprecords.h"

#include <QtCore/QString>

#include <memory>

class QDomElement;

// A style definition source (".ksx", root element "KavStudioStyle") read into records for the
// compiled-file writer. Names become the numbers of the name tables, flag lists become flag words,
// layer images are loaded from files beside the source and pixmap references become indexes;
// colours stay expressions. Problems inside the source are warned about and skipped; only a file
// that cannot be opened or is no XML fails with a code.
//
// Every kind has fixed slots: first the style's own values from their custom base upward, then
// the toolkit's from 0. Slots without a row of the tables stay empty and are reported as "Unknown".
class KYCORE_EXPORT KyStyleXMLDefinition
{
public:
    KyStyleXMLDefinition();
    ~KyStyleXMLDefinition();
    KyStyleXMLDefinition(const KyStyleXMLDefinition&) = delete;
    KyStyleXMLDefinition& operator=(const KyStyleXMLDefinition&) = delete;

    // 0; 0x200 when the file cannot be opened, 0x204 when it is no XML or no root element was
    // read to its end.
    unsigned int parse(const QString& path);

    // Comma-separated flag names (no blanks) into a word; unknown names are warned about.
    static unsigned int parseStyleFlags(const QString& text);
    static unsigned int parseStateFlags(const QString& text);

    QImage getIcon() const;
    // The expression of a palette role 0 to 15; empty when the source did not set it.
    QString getPaletteColor(int role) const;
    // By the value of the tables (what the style passes around); -1 when not defined.
    int getPixelMetric(unsigned int metric) const;
    int getStyleHint(unsigned int hint) const;
    // Null for a value without a slot.
    const KyStylePrimitiveTemp* getPrimitive(unsigned int primitive) const;
    const KyStylePixmapTemp* getStylePixmap(unsigned int pixmap) const;
    const KyTextStyleTemp* getTextStyle(unsigned int textStyle) const;

    int getNumPixmaps() const;
    KyPixmapTemp getPixmap(int index) const;
    int getNumUserColors() const;
    KyUserColor getUserColor(int index) const;
    int getNumStyleColors() const;
    KyStyleColor getStyleColor(int index) const;
    int getNumActionIcons() const;
    KyActionIconTemp getActionIcon(int index) const;

private:
    // False when the root element's reading stopped early.
    bool readRoot(const QDomElement& root);
    void readPixelMetric(const QDomElement& element);
    void readStyleHint(const QDomElement& element);
    void readColor(const QDomElement& element);
    void readUserColor(const QDomElement& element);
    void readStyleColor(const QDomElement& element);
    bool readIcon(const QDomElement& element);
    void readPixmapResource(const QDomElement& element);
    void readLayer(const QDomElement& element, KyPixmapTemp& pixmap);
    void readStylePixmap(const QDomElement& element);
    void readTextStyle(const QDomElement& element);
    bool readActionIcon(const QDomElement& element);
    void readPrimitive(const QDomElement& element);
    void readOperation(const QDomElement& element, KyStylePrimitiveDrawListTemp& list);
    // The index of a resource defined so far; -1 when there is none.
    int findPixmap(const QString& id) const;
    // An image file beside the source; null when it cannot be loaded or lies outside the folder.
    QImage loadImage(const QString& name) const;
    void validate() const;

    struct Private;
    std::unique_ptr<Private> d;
};
