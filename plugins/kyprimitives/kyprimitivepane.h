#pragma once

#include <QtWidgets/QWidget>

#include <initializer_list>
#include <memory>

class KyMap;
class KyPolyMesh;
class KyUnitsBox;
class QLineEdit;

// The parameter page of one primitive type in the primitive dialog: its options, remembered in
// the settings group "Primitives", checked, converted to centimetres and turned into a new node.
class KyPrimitivePane : public QWidget
{
    Q_OBJECT
public:
    explicit KyPrimitivePane(QWidget* parent);
    ~KyPrimitivePane() override;

    // With valid values: stores them, fills the empty mesh (opened for editing) and its UV map,
    // and returns the object name. Otherwise a null string, with the settings and mesh untouched.
    virtual QString buildMesh(KyPolyMesh* mesh, KyMap* uvs) = 0;

    // Adds a node of this pane's primitive to the scene, named after the type ("Cube", "Cube 2",
    // ...). Values the checks refuse give a warning and no node.
    void createPrimitive(const QString& typeName);

    // The 32-bit pattern of v in base 32 (digits 0-9, a-v): the dimension code of object names.
    static QString encodeDimension(float v);
    static QString encodeDimensions(float first, float second);

protected:
    // One row of the options grid. A length has a units key; a count has none.
    struct Field
    {
        const char* label;
        const char* key;
        double value;
        const char* unitsKey = nullptr;
        int unit = 0;
    };

    // Builds the options group with its rows, filled from the settings.
    void buildFields(std::initializer_list<Field> fields);
    // Whether the fields hold values the pane's generator accepts.
    virtual bool hasValidValues() const = 0;

    // Field i as typed: a length read as a float, a count as a decimal int; 0 where it does not
    // parse.
    float length(int i) const;
    int count(int i) const;
    // Length i in centimetres, through its own units box.
    float centimeters(int i) const;
    // Writes every field (lengths as typed, their unit indices, counts) under its key.
    void storeFields() const;

    QLineEdit* edit(int i) const;
    KyUnitsBox* unitsBox(int i) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
