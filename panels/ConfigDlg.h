// The configuration panel's dialog (template 114): the card's wiring function
// and the instrument's time-out.
#ifndef SFP_PANELS_CONFIGDLG_H
#define SFP_PANELS_CONFIGDLG_H

#include "app/PanelDlg.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <memory>
#include <vector>

namespace sfp {

class CColorStatic;
class CInstrObj;
class CConfigObj;
class CUnitField;

class CConfigDlg : public CPanelDlg {
    Q_OBJECT
public:
    CConfigDlg(QWidget *parent, CConfigObj &panel);
    ~CConfigDlg() override;

    // The panel shows and sets seconds; the instrument counts milliseconds.
    static constexpr int kMillisecondsPerSecond = 1000;
    static constexpr double kMinTimeOut = 1.0;  // seconds
    static constexpr double kMaxTimeOut = 15.0; // seconds

    // The operator chose wiring function index in the combo box.
    void OnFunctionSelected(int index);
    // Reads, clamps and sets the time-out the edit shows.
    void ApplyTimeOut();
    // Shows the instrument's time-out in the edit.
    void ShowInstrumentTimeOut();
    // A request of the up/down arrows; endOfScroll: the arrow was released.
    void OnArrows(QAbstractSlider::SliderAction action, bool endOfScroll);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateBoxes();
    void ConnectControls();
    void Watch(QObject *control);
    bool FilterTimeOutEdit(QEvent *event);
    bool FilterArrows(QObject *watched, QEvent *event);
    void SetArrowsPosition(int seconds);

    CInstrObj &Instrument() const;
    QComboBox *Combo() const;
    QLineEdit *TimeOutEdit() const;
    QScrollBar *Arrows() const;

    CConfigObj &m_panel;
    CColorStatic *m_pTitle = nullptr;
    CColorStatic *m_pFrame = nullptr;
    std::unique_ptr<CUnitField> m_pTimeOut;
    bool m_bArrowPressed = false;

    QPointer<QComboBox> m_pCombo;
    QPointer<QLineEdit> m_pEdit;
    QPointer<QScrollBar> m_pArrows;
    std::vector<QPointer<QObject>> m_watched; // controls this dialog filters
};

} // namespace sfp

#endif
