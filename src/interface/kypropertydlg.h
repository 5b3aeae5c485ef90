#pragma once

#include "interface/kybasicdialog.h"

#include <QtCore/QList>

#include <memory>

class KyProperty;
class KyPropertyWgt;

// The settings of the properties one editor shows at once: label, hidden and locked, and per
// kind the value, limits, display and map, with the controllers for information. Built once from
// the properties when it opens; each apply is one undo step "Property Edit" and writes only what
// the user changed, so values that differ among the properties survive a rename.
class KYCORE_EXPORT KyPropertyDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    enum PropertyDialogType { PDT_Numeric = 0, PDT_Color = 1, PDT_Bool = 2, PDT_Enum = 3, PDT_Skeleton = 4, PDT_Image = 5 };
    Q_ENUM(PropertyDialogType)

    // The first of the properties stands for all of them wherever one value is shown.
    KyPropertyDlg(QWidget* parent, const QList<KyProperty*>& properties, PropertyDialogType type);
    ~KyPropertyDlg() override;

    PropertyDialogType getType() const;

    // What an editor's options run: the dialog over the editor's properties, parented to the
    // editor; true when the user accepted it. An editor without properties opens nothing.
    static bool run(KyPropertyWgt* editor, PropertyDialogType type);

protected slots:
    void apply() override;

private slots:
    void updateSkeletonList();

private:
    void buildCommon();
    void buildNumeric();
    void buildSingle();
    void buildMap();
    void buildControllers();
    void applyNumeric();
    void applyType();
    QString numberText(double value) const;
    float textNumber(const QString& text) const;

    struct Private;
    std::unique_ptr<Private> d;
};
