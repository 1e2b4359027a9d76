// Connecting to a switchbox at start-up: leaves exactly one instrument object
// in the application object.
#ifndef SFP_INSTR_INSTRCONNECTOR_H
#define SFP_INSTR_INSTRCONNECTOR_H

class CSfpApp;

class CInstrConnector {
public:
    explicit CInstrConnector(CSfpApp &app) : m_app(app) {}

    // The connection step; returns at once when an instrument exists.
    void Connect();
    void MakeNonLiveInstrument();

private:
    CSfpApp &m_app;
};

#endif
