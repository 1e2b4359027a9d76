/*
 * Fills a template-built dialog with the caller's texts and keeps a copy of the chosen one. The
 * texts are added in order, and accept() relies on a list index being an index into m_texts.
 * Cancel goes to reject() and leaves the chosen text as it was.
 */
#include "instr/SelectInstrDlg.h"

#include "res/DialogBuilder.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"

#include <QAbstractButton>
#include <QComboBox>

namespace sfp {

CSelectInstrDlg::CSelectInstrDlg(QWidget *parent, std::span<const std::string> texts)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_texts(texts) {
    dialog_builder::Build(this, *FindDialogTemplate(ids::IDD_SELECT_INSTR));
    // The call through &QDialog::accept is virtual, so it reaches the override below.
    if (auto *ok = qobject_cast<QAbstractButton *>(dialog_builder::Control(this, ids::IDOK)))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto *cancel =
            qobject_cast<QAbstractButton *>(dialog_builder::Control(this, ids::IDCANCEL)))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    if (QComboBox *list = List()) {
        for (const std::string &text : m_texts)
            list->addItem(QString::fromStdString(text));
        list->setCurrentIndex(m_texts.empty() ? -1 : 0);
    }
}

QComboBox *CSelectInstrDlg::List() const {
    return qobject_cast<QComboBox *>(dialog_builder::Control(this, ids::IDC_INSTR_LIST));
}

void CSelectInstrDlg::accept() {
    const QComboBox *list = List();
    const int index = list != nullptr ? list->currentIndex() : -1;
    // Index -1 (no list or no selection) must be ruled out before the cast, which would make it a
    // huge size.
    m_chosen = index >= 0 && static_cast<std::size_t>(index) < m_texts.size()
                   ? m_texts[static_cast<std::size_t>(index)]
                   : std::string();
    QDialog::accept();
}

} // namespace sfp
