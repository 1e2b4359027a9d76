// The application object: the program-wide state and its start-up and shut-down.
#ifndef SFP_APP_SFPAPP_H
#define SFP_APP_SFPAPP_H

#include "app/AppOperator.h"
#include "app/CommandLineOptions.h"
#include "app/PanelContext.h"
#include "instr/Connection.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace sfp {

class CInstrObj;
class CMainFrame;
class CPanel;

// The application object holds what connection learns (CConnection's fields
// are its own).
class CSfpApp : public CConnection {
public:
    // commandLine: the arguments only, without the program's name;
    // panelFactory: makes the panels once the instrument is connected.
    explicit CSfpApp(QString commandLine = {}, PanelFactory panelFactory = {});
    ~CSfpApp();
    CSfpApp(const CSfpApp &) = delete;
    CSfpApp &operator=(const CSfpApp &) = delete;

    bool StartUp();
    void ShutDown();
    void ConnectInstrument();
    // Makes the panels over the connected instrument.
    void MakePanels(CMainFrame &frame);
    CPanel *FindPanel(const QString &name) const;

    int SlotNumber() const;
    short CardNumber() const;
    short InterfaceType() const;

    // The options of the command line (CCommandLineOptions).
    bool HasOption(char letter) const;
    // The argument after the option (the slash form first), lower case; empty when absent.
    QString OptionArgument(char letter) const;
    const QString &CommandLine() const { return m_commandLine; }

    // The application object of this run, or null before it is made.
    static CSfpApp *Current();

    // The main frame window while it exists.
    CMainFrame *MainFrame() const;

    // The operator of the instrument layer: this program's boxes, timer and cursor.
    COperator &Operator() { return m_operator; }

    // The "Active" lamp's colour: green with a driver session, dark gray without.
    static QColor LampColor(bool live);

    std::unique_ptr<CInstrObj> m_pInstr;
    QColor m_statusColor{0, 0, 0};
    std::vector<std::unique_ptr<CPanel>> m_panels;
    CPanel *m_pShownPanel = nullptr;
    bool m_bPolling = false;

private:
    QString m_commandLine;
    CCommandLineOptions m_options;
    QPointer<CMainFrame> m_pMainWnd;
    PanelFactory m_panelFactory;
    std::unique_ptr<CPanelContext> m_panelContext;
    CAppOperator m_operator{*this};
};

// The application object of this run.
CSfpApp &SfpApp();

} // namespace sfp

#endif
