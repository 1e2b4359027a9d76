// A number with an engineering prefix and a unit in an edit control of a dialog,
// e.g. "2.5 S", "500 mS", "1.234 kS".
#ifndef SFP_PANELS_UNITFIELD_H
#define SFP_PANELS_UNITFIELD_H

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace sfp {

class CUnitField {
public:
    // The field shows and reads the edit control controlId of dialog.
    CUnitField(QWidget *dialog, int controlId, QString unit);

    void SetShowUnit(bool showUnit) { m_bShowUnit = showUnit; }

    // v as "%g", followed by " " and the unit when the unit is shown.
    void ShowValuePlain(double v);
    // v with an automatic engineering prefix: 0.5 with unit S is "500 mS".
    void ShowValue(double v);
    // The value of the edit's text: its leading number times the factor of the
    // prefix letter after it; 0 when the text does not start with a number.
    double ReadValue() const;

    // The texts the two show operations put into the edit.
    QString PlainText(double v) const;
    QString PrefixedText(double v) const;
    // The value ReadValue gives for text.
    static double ParseValue(const QString &text);
    // The leading number of text, prefix letters not interpreted; 0 when there is none.
    static double LeadingNumber(const QString &text);

private:
    QLineEdit *Edit() const;
    void SetText(const QString &text) const;

    QPointer<QWidget> m_dialog;
    int m_controlId = 0;
    const char *m_format = "%g";
    QString m_unit;
    bool m_bShowUnit = false;
};

} // namespace sfp

#endif
