// A VISA session to a raw SCPI socket (TCPIP::host::port::SOCKET). Reads
// end on the termination character only while VI_ATTR_TERMCHAR_EN is on,
// otherwise at the count or the time-out; viReadSTB sends *STB? and reads
// the decimal answer, viClear sends *CLS.
#ifndef SFP_SIMVISA_SOCKETSESSION_H
#define SFP_SIMVISA_SOCKETSESSION_H

#include "simvisa/LanSession.h"
#include "simvisa/lan/TcpStream.h"

#include <string>

namespace simvisa {

class CSocketSession : public CLanSession {
public:
    CSocketSession(ViSession rm, std::string name, ViUInt16 board, std::string host,
                   std::uint16_t port);

    // VI_ERROR_RSRC_NFOUND when nothing answers on the port.
    ViStatus Connect();

    ViStatus Write(const ViByte *buffer, ViUInt32 count, ViUInt32 &written) override;
    ViStatus Read(ViByte *buffer, ViUInt32 count, ViUInt32 &read) override;
    ViStatus ReadStb(ViUInt16 &status) override;
    ViStatus Clear() override;
    ViStatus Lock(ViAccessMode mode, ViUInt32 timeout) override;
    ViStatus Unlock() override;
    void Close() override { m_stream.Close(); }

protected:
    std::string Address() const override { return m_stream.PeerAddress(); }
    int Port() const override { return m_port; }
    std::string Device() const override { return {}; }
    bool SetNoDelay(bool on) override { return m_stream.SetNoDelay(on); }
    bool SetKeepAlive(bool on) override { return m_stream.SetKeepAlive(on); }

private:
    // Waits for more input; VI_SUCCESS when some came.
    ViStatus ReceiveMore(std::uint32_t timeoutMs);
    ViStatus Send(std::string_view bytes);
    // The status of a transfer; a failed connection is closed.
    ViStatus StatusOf(CTcpStream::EResult result);

    std::uint16_t m_port;
    CTcpStream m_stream;
    std::string m_input; // received, not read yet
};

} // namespace simvisa

#endif
