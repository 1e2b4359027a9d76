// A VISA session to an instrument on the network (a TCPIP resource the
// bench does not simulate). It keeps the session's own attributes; the
// kinds of LAN resource supply the I/O. A session is used by one call at a
// time (Mutex()), and its waits are bounded by VI_ATTR_TMO_VALUE.
#ifndef SFP_SIMVISA_LANSESSION_H
#define SFP_SIMVISA_LANSESSION_H

#include "visa/visa.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace simvisa {

class CLanSession {
public:
    static constexpr ViUInt32 kDefaultTimeout = 2000;
    // Waits for the network beyond the instrument's own time-out, so that
    // the instrument's "timed out" arrives before ours.
    static constexpr std::uint32_t kReplyMarginMs = 1000;
    // Connecting and creating the link take at most this long.
    static constexpr std::uint32_t kConnectTimeoutMs = 5000;

    CLanSession(ViSession rm, std::string name, ViUInt16 board, std::string host);
    virtual ~CLanSession() = default;
    CLanSession(const CLanSession &) = delete;
    CLanSession &operator=(const CLanSession &) = delete;

    virtual ViStatus Write(const ViByte *buffer, ViUInt32 count, ViUInt32 &written) = 0;
    virtual ViStatus Read(ViByte *buffer, ViUInt32 count, ViUInt32 &read) = 0;
    virtual ViStatus ReadStb(ViUInt16 &status) = 0;
    virtual ViStatus Clear() = 0;
    virtual ViStatus Lock(ViAccessMode mode, ViUInt32 timeout) = 0;
    virtual ViStatus Unlock() = 0;
    // Ends the conversation with the instrument (the link, the connection).
    virtual void Close() = 0;

    // `traceValue` receives the value as the trace shows it.
    ViStatus GetAttribute(ViAttr attribute, void *value, std::string &traceValue) const;
    ViStatus SetAttribute(ViAttr attribute, ViAttrState value);

    ViSession Rm() const { return m_rm; }
    const std::string &Name() const { return m_name; }
    std::mutex &Mutex() { return m_mutex; }

protected:
    ViUInt32 Timeout() const { return m_timeout; }
    bool TermCharEnabled() const { return m_termCharEnabled; }
    ViUInt8 TermChar() const { return m_termChar; }
    bool SendEnd() const { return m_sendEnd; }
    const std::string &Host() const { return m_host; }
    // The time-out of a wait for a reply that the instrument bounds itself.
    static std::uint32_t ReplyWait(ViUInt32 timeout);

    // What the kinds add: the numeric address, port and device name.
    virtual std::string Address() const = 0;
    virtual int Port() const = 0;           // negative: none
    virtual std::string Device() const = 0; // empty: none
    virtual bool SetNoDelay(bool on) = 0;
    virtual bool SetKeepAlive(bool on) = 0;

private:
    ViSession m_rm;
    std::string m_name;
    ViUInt16 m_board;
    std::string m_host;
    std::mutex m_mutex;
    ViUInt32 m_timeout = kDefaultTimeout;
    ViUInt8 m_termChar = 0x0A;
    bool m_termCharEnabled = false;
    bool m_sendEnd = true;
    bool m_noDelay = true;
    bool m_keepAlive = false;
};

} // namespace simvisa

#endif
