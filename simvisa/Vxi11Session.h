// A VISA session to a VXI-11 instrument (TCPIP::host[::device]::INSTR):
// the core channel's port from the host's portmapper, a link to the device,
// messages written in pieces of the server's maxRecvSize with END on the
// last, reads until END or the termination character, the status byte,
// device clear and locks as the protocol's own calls.
#ifndef SFP_SIMVISA_VXI11SESSION_H
#define SFP_SIMVISA_VXI11SESSION_H

#include "simvisa/LanSession.h"
#include "simvisa/lan/RpcClient.h"

#include <cstdint>
#include <string>

namespace simvisa {

class CVxi11Session : public CLanSession {
public:
    // The largest piece written at once, whatever the server offers.
    static constexpr std::uint32_t kMaxPiece = 1024 * 1024;

    CVxi11Session(ViSession rm, std::string name, ViUInt16 board, std::string host,
                  std::string device, std::uint16_t portmapperPort);

    // Asks the portmapper, connects, creates the link (locked when the
    // mode asks for an exclusive lock, waiting up to `lockTimeout`).
    ViStatus Connect(ViAccessMode mode, ViUInt32 lockTimeout);

    ViStatus Write(const ViByte *buffer, ViUInt32 count, ViUInt32 &written) override;
    ViStatus Read(ViByte *buffer, ViUInt32 count, ViUInt32 &read) override;
    ViStatus ReadStb(ViUInt16 &status) override;
    ViStatus Clear() override;
    ViStatus Lock(ViAccessMode mode, ViUInt32 timeout) override;
    ViStatus Unlock() override;
    void Close() override;

    // The VISA status for a VXI-11 error code of an I/O call.
    static ViStatus StatusOf(std::int32_t error);

protected:
    std::string Address() const override { return m_address; }
    int Port() const override { return -1; }
    std::string Device() const override { return m_device; }
    bool SetNoDelay(bool on) override { return m_core.Stream().SetNoDelay(on); }
    bool SetKeepAlive(bool on) override { return m_core.Stream().SetKeepAlive(on); }

private:
    // The core channel's TCP port, 0 when the portmapper does not know it.
    ViStatus AskPortmapper(std::uint16_t &port);
    // One call on the core channel; its results, or the VISA status of a failure.
    ViStatus CoreCall(std::uint32_t procedure, const std::string &arguments, std::uint32_t waitMs,
                      std::string &results);
    // A call answering Device_Error.
    ViStatus ErrorCall(std::uint32_t procedure, const std::string &arguments, std::uint32_t waitMs);
    std::string GenericParms() const;

    std::string m_device;
    std::uint16_t m_portmapperPort;
    std::string m_address;
    CRpcClient m_core;
    std::int32_t m_link = 0;
    bool m_linked = false;
    std::uint32_t m_maxRecvSize = 0;
};

} // namespace simvisa

#endif
