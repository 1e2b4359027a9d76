// The driver-backed instrument: each operation is one call of the switchbox's
// instrument driver (or a short fixed sequence of them) over an open session.
#ifndef SFP_INSTR_LIVEINSTROBJ_H
#define SFP_INSTR_LIVEINSTROBJ_H

#include "instr/InstrObj.h"

#include <cstdint>
#include <memory>
#include <string>

class CSharedLibrary;

namespace sfp {

struct CConnection;
class CDriverApi;
class COperator;

class CLiveInstrObj : public CInstrObj {
public:
    // The time-out the driver session is given when it opens.
    static constexpr int kSessionTimeOut = 2000;

    // session: an open driver session; driver: the loaded driver library (stays
    // loaded while the object lives); api: its entry points; connection: the
    // current card and the interface, as connecting found them; op: told of a
    // time-out and of a function the instrument should not report.
    CLiveInstrObj(std::uint32_t session, const CSharedLibrary &driver, const CDriverApi &api,
                  const CConnection &connection, COperator &op);
    ~CLiveInstrObj() override;
    CLiveInstrObj(const CLiveInstrObj &) = delete;
    CLiveInstrObj &operator=(const CLiveInstrObj &) = delete;

    void SelfTest(std::string &text) override;
    short QueryOpc() override;
    void DeviceClear() override;
    void CloseDriver() override;
    short ReadStatusByte() override;
    void SetTimeOut(int milliseconds) override;
    int GetTimeOut() override { return m_timeOut; }
    void ErrorQuery(int &code, std::string &message) override;
    std::int32_t LastStatus() override { return m_lastStatus; }
    void RevisionQuery(std::string &driverRev, std::string &firmwareRev) override;
    short GetCardNumber() override;
    short GetInterfaceType() override;
    void RouteClose(long channel) override;
    void RouteOpen(long channel) override;
    void RouteOpenList(const std::string &channelList) override;
    void QueryClosedList(std::string &closed) override;
    void QueryCardType(short card, std::string &text) override;
    void SetFunction(int function) override;
    int QueryFunction() override;

    const CSharedLibrary &Driver() const { return *m_driver; }

private:
    // Stores status as the last status.
    void Record(std::int32_t status) { m_lastStatus = status; }
    // Record and check: stores status, then throws CInstrException when it is
    // negative; the only place a driver status becomes an exception.
    void RecordAndCheck(std::int32_t status);
    // Appends the closed flags of the channel list format (with the card number) to closed;
    // an answer without flagCount flags is a bad answer.
    void AppendClosedFlags(const char *listFormat, int flagCount, short card, std::string &closed);
    // Records and throws a bad answer unless flags holds flagCount flags.
    void CheckFlagCount(const std::string &flags, int flagCount);

    const CSharedLibrary *m_driver;
    const CConnection &m_connection;
    COperator &m_operator;
    std::unique_ptr<const CDriverApi> m_api; // every entry point present
    std::int32_t m_lastStatus = 0;
    int m_timeOut = kSessionTimeOut;
};

} // namespace sfp

#endif
