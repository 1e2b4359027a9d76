// The Select Instrument dialog (template 107): the operator chooses one text
// of a list; used for instruments and for cards.
#ifndef SFP_INSTR_SELECTINSTRDLG_H
#define SFP_INSTR_SELECTINSTRDLG_H

#include <QDialog>
#include <span>
#include <string>

class QComboBox;

namespace sfp {

class CSelectInstrDlg : public QDialog {
    Q_OBJECT

public:
    // texts: the caller's texts, which must outlive the dialog.
    CSelectInstrDlg(QWidget *parent, std::span<const std::string> texts);

    // The text of the entry selected when OK was pressed; empty before.
    const std::string &ChosenText() const { return m_chosen; }
    QComboBox *List() const;

    // OK: stores the selected entry's text and closes.
    void accept() override;

private:
    std::span<const std::string> m_texts;
    std::string m_chosen;
};

} // namespace sfp

#endif
